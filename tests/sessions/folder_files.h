// The files below a test's folder, read from the host, to compare a folder
// before and after a command.
#pragma once
#include <cctype>
#include <filesystem>
#include <map>
#include <string>

#include "tests/harness/temp_folder.h"

namespace sessions {

enum class PathCase { AS_SPELT, UPPER };

// Every regular file below the folder, by its path (as spelt, or in upper
// case), with its bytes.
inline std::map<std::string, std::string> files_below(const harness::TempFolder& folder,
                                                      PathCase spelling = PathCase::AS_SPELT) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder.path())) {
        if (!e.is_regular_file()) continue;
        std::string path = fs::relative(e.path(), folder.path()).string();
        std::string key = path;
        if (spelling == PathCase::UPPER) {
            for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        files[key] = folder.read(path);
    }
    return files;
}

}  // namespace sessions
