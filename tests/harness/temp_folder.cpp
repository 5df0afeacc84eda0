/*
 * Gives a test a folder of its own that lives as long as the object, with helpers to write, read
 * and date files in it by name.
 */
#include "tests/harness/temp_folder.h"

#include <utime.h>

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
    std::ofstream out(file(name), std::ios::binary);
    out << bytes;
}

std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool TempFolder::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

}  // namespace harness
