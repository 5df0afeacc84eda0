// A drive's host folder as DOS sees it: every entry of the folder with the
// DOS name it goes by, and what DOS knows of a file (size, date and time,
// read-only).
//
// Names: a host name that is a valid 8.3 name, ignoring case, goes by that
// name in upper case. Every other entry goes by a generated name, NAME~N.EXT:
// up to six of its allowed characters before its last dot, the first three
// allowed characters after it, and the lowest N that no other entry holds.
// Generated names are handed out in the byte order of the host names, after
// all the valid names are placed, so that they depend only on the set of
// names in the folder: they stay the same while the folder is unchanged.
// Two host names that differ only in case (a.txt and A.TXT) want the same
// name; the byte-smaller one keeps it and the other is given a generated one.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "machine/emulated/dos_names.h"

namespace emulated {

enum class EntryKind : uint8_t {
    File,    // a regular file that an ordinary control block reaches
    Hidden,  // a regular file whose name begins with a dot
    Folder,  // a directory entry
    Other,   // a device, pipe or socket: no service reaches it
};

struct FolderEntry {
    DosName name;           // the name DOS sees
    std::string host_name;  // the name in the host folder
    EntryKind kind;
};

// All entries of a folder at the moment it was read.
class FolderListing {
public:
    // Reads the folder; an unreadable folder gives an empty listing.
    explicit FolderListing(const std::string& folder);

    const std::string& folder() const { return folder_; }
    const std::vector<FolderEntry>& entries() const { return entries_; }
    // The entry of that name, of any kind, or null.
    const FolderEntry* find(const DosName& name) const;
    // The host path of an entry, or of a new file of that name.
    std::string path_of(const std::string& host_name) const { return folder_ + "/" + host_name; }

private:
    void place_generated_names(std::vector<FolderEntry>& unnamed);
    void add(FolderEntry entry);

    std::string folder_;
    std::vector<FolderEntry> entries_;
    std::unordered_map<DosName, size_t, DosNameHash> index_;  // name to entry
};

// What DOS knows of a file.
struct FileFacts {
    uint32_t size_bytes;  // cut to 32 bits
    uint16_t date;        // last update, DOS packing, local time
    uint16_t time;
    bool read_only;  // the user may not write it
};

// The facts of a host file; false when it is gone or not a regular file.
bool file_facts(const std::string& path, FileFacts* facts);
// The bytes that the regular files of a folder hold together.
uint64_t folder_bytes(const std::string& folder);

// DOS date and time words of a host time, in local time, in two-second
// steps; times before 1980 become 1 January 1980 0:00:00, times after 2107
// the last moment of 2107.
void pack_dos_time(time_t host_time, uint16_t* date, uint16_t* time);
// The host time of DOS date and time words, read as local time.
time_t unpack_dos_time(uint16_t date, uint16_t time);

}  // namespace emulated
