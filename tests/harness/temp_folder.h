// A folder of its own for one test, removed afterwards with all it holds.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace harness {

// A local date and time as a host time.
time_t local_time(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The path of the name as spelt, or, where nothing is spelt so, of the
    // one entry of its folder that spells it in another case: kz gives a
    // file it makes a lower-case host name, so "NEW.TXT" finds the "new.txt"
    // that a copy to NEW.TXT made. read and exists look so too; tests of the
    // spelling list the folder.
    std::string found(const std::string& name) const;
    // Writes a file with the bytes given, under the name as spelt.
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Sets a file's modification time; false when the host refuses.
    bool stamp(const std::string& name, time_t when) const;

private:
    std::string path_;
};

}  // namespace harness
