#include "tests/harness/temp_folder.h"

#include <utime.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace harness {

time_t local_time(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Lets mktime work out whether summer time applies on that date.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

bool TempFolder::stamp(const std::string& name, time_t when) const {
    utimbuf times{when, when};
    return utime(file(name).c_str(), &times) == 0;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kz-test-XXXXXX").string();
    // mkdtemp makes the folder and puts its unique name into pattern in place, so path_ is taken
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // A test may have taken away the folder's write permission, which would stop the removal. The
    // error code keeps the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary);
    out << bytes;
}

// The path of the name as spelt, or of the only entry of its folder that
// spells it in another case; as spelt when there is none or more than one.
std::string TempFolder::found(const std::string& name) const {
    std::filesystem::path path = file(name);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return path.string();
    auto folded = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::string wanted = folded(path.filename().string());
    std::string match;
    int matches = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
        if (folded(entry.path().filename().string()) != wanted) continue;
        match = entry.path().string();
        matches++;
    }
    return matches == 1 ? match : path.string();
}

std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(found(name), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool TempFolder::exists(const std::string& name) const { return std::filesystem::exists(found(name)); }

}  // namespace harness
