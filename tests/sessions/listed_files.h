// The files the browser's window lists, read off a session's screen.
#pragma once
#include <string>
#include <vector>

#include "tests/harness/session.h"

namespace sessions {

// The file listed on a window row, as NAME.EXT, or "" for a blank row.
inline std::string listed(const harness::Session& s, int window_row) {
    std::string row = s.row_untrimmed(3 + window_row);
    std::string name = row.substr(5, 8), ext = row.substr(14, 3);
    name.erase(name.find_last_not_of(' ') + 1);
    ext.erase(ext.find_last_not_of(' ') + 1);
    return ext.empty() ? name : name + "." + ext;
}

// The files listed in the window, top down, to the last row that shows one.
inline std::vector<std::string> window(const harness::Session& s) {
    std::vector<std::string> names;
    for (int r = 0; r < 21; r++) names.push_back(listed(s, r));
    while (!names.empty() && names.back().empty()) names.pop_back();
    return names;
}

}  // namespace sessions
