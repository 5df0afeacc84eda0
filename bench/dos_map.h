// What the benchmarks of the real PC read from the build: whole files, and
// the addresses in the linker's map files.
#pragma once
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace bench {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The address the map file gives for a name, or -1.
inline long map_address(const std::string& map, const std::string& pattern) {
    std::smatch found;
    if (!std::regex_search(map, found, std::regex("0x([0-9a-f]+) +" + pattern))) return -1;
    return std::stol(found[1], nullptr, 16);
}

}  // namespace bench
