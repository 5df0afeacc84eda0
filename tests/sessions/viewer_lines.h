// What the viewer's session tests share: its fixed lines, the indicator
// row and files of numbered lines.
#pragma once
#include <cstdio>
#include <string>

#include "tests/harness/fixed_lines.h"

namespace viewer_lines {

inline const std::string KEYS_LINE = harness::shown(kz::VIEWER_KEYS_LINE);
inline const std::string COMMAND_LINE = harness::shown(kz::VIEWER_COMMAND_LINE);

// Row 24 with the top line and the columns shifted.
inline std::string indicator(int line, int column = 0) {
    char text[40];
    std::snprintf(text, sizeof text, "Line = %5d  Col = %5d", line, column);
    return KEYS_LINE + std::string(54 - KEYS_LINE.size(), ' ') + text;
}

// n lines "line from", "line from + 1", ..., each ended by CR LF.
inline std::string numbered(int n, int from = 0) {
    std::string text;
    for (int i = from; i < from + n; i++) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

}  // namespace viewer_lines
