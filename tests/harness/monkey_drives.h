// The drives that the key fuzzer plays on, and that the session tests of its
// finds start from: C holds the demo disk with names of every kind (long
// names, a byte from 80h, device names, host names with a backslash or a
// wildcard, a file with 1Ah inside, a read-only file, an empty file, lines
// too long to show and more lines than the viewer indexes, a folder), B the
// second demo disk among more files than a table lists, D a disk that is
// nearly full. C and D share one file (a hard link). A and E to H do not
// exist.
#pragma once
#include <map>
#include <string>

#include "machine/emulated/pc.h"
#include "tests/harness/monkey_keys.h"

namespace harness {

constexpr char MONKEY_DRIVES[] = "BCD";
constexpr uint64_t MONKEY_ROOM_BYTES = 1500;  // what D has free

class MonkeyDrives {
public:
    // Makes the drives in a new folder, from the demo disks under data_dir.
    explicit MonkeyDrives(const std::string& data_dir);
    ~MonkeyDrives();
    MonkeyDrives(const MonkeyDrives&) = delete;
    MonkeyDrives& operator=(const MonkeyDrives&) = delete;

    // The folder that holds the drives' folders and nothing else.
    const std::string& root() const { return root_; }
    std::string folder(char letter) const;
    // Maps the drives, gives D its quota, lends the help file to C, makes C
    // the default drive and sets the adapter and the demonstration as the
    // options say.
    void attach(emulated::EmulatedPc& pc, const MonkeyOptions& options) const;
    // Whether the path is a read-only file as the drives were made.
    bool read_only(const std::string& path) const;
    // Puts the path (a file or folder in a drive's folder) back as it was
    // made: made again when it was there, removed when it was not.
    void restore(const std::string& path) const;

private:
    struct Made {
        std::string bytes;  // a file's bytes
        bool folder;
        bool read_only;
        std::string twin;   // the other name of the same host file, if any
    };
    void make(const std::string& path) const;
    void add_file(const std::string& path, const std::string& bytes, bool read_only = false);
    void add_folder(const std::string& path);
    void add_twin(const std::string& path, const std::string& original);
    void add_copies(const std::string& from, const std::string& to);

    std::string root_;
    std::string help_file_;
    std::map<std::string, Made> made_;  // by path, each folder before what it holds
    uint64_t d_bytes_ = 0;              // what D's files hold
};

}  // namespace harness
