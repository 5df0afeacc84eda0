// A drive's host folder as DOS sees it: every entry of the folder with the
// DOS name it goes by, and what DOS knows of a file (size, date and time,
// read-only).
//
// Names: a host name that is a valid 8.3 name, ignoring case, goes by that
// name in upper case. Every other entry goes by a generated name, NAME~N.EXT:
// up to six of its allowed characters before its last dot, the first three
// allowed characters after it, and the lowest N never given in the folder.
// Two host names that differ only in case (a.txt and A.TXT) want the same
// name; the byte-smaller one keeps it and the other is given a generated one.
//
// A folder's names are kept in one NameTable for the whole run, so that a
// name never shifts from one file to another: a host name keeps the name it
// was first given, whatever else comes and goes in the folder, and a name
// given to one host name is never given to another, even after its file is
// gone. Only the program itself moves a name to a new host name, by creating
// or renaming a file under it. New host names are named in the byte order of
// the names, after the valid names are placed, as the first reading of a
// folder names them all.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "machine/emulated/dos_names.h"
#include "machine/emulated/flat_index.h"

namespace emulated {

enum class EntryKind : uint8_t {
    File,    // a regular file that an ordinary control block reaches
    Hidden,  // a regular file whose name begins with a dot
    Folder,  // a directory entry inside the drive's folder
    Other,   // a device, pipe or socket, or a link to a folder outside the
             // drive's folder: no service reaches it
};

// An entry of a listing as its users read it: the name DOS sees, the name
// in the host folder (its bytes in the folder's NameTable, which outlives
// every listing) and its kind.
struct FolderEntry {
    DosName name;
    std::string_view host_name;
    EntryKind kind;
};

// Every DOS name given in one folder during the run, and to which host name.
// Each record pairs one name with one host name and never changes once
// given: a name moved to another host name, or a host name given another
// name, gets a new record, so that a listing that holds a record's number
// reads the entry as it was when it was read. The records lie in chunks in
// the order they were made, the folder's own order on its first reading,
// indexed by hash (a host name to its last record, a name to its last
// record): a folder of tens of thousands of files is named without an
// allocation for each.
class NameTable {
public:
    NameTable() = default;
    NameTable(const NameTable&) = delete;  // listings hold its address
    NameTable& operator=(const NameTable&) = delete;

    // The name given to the host name, or null when it has none yet.
    const DosName* name_of(std::string_view host_name) const;
    // The host name that holds the name now, or "" when none does.
    std::string_view holder_of(const DosName& name) const;
    // True when the name was never given to a host name other than this one.
    bool free_for(const DosName& name, std::string_view host_name) const;
    // Gives the name to the host name; a host name that held it before loses it.
    void give(const DosName& name, std::string_view host_name);
    // The lowest suffix number that may still be free for a generated name
    // of this base and extension, and the record that it was taken.
    uint32_t first_suffix(const std::string& stem) const;
    void suffix_taken(const std::string& stem, uint32_t n) { next_suffix_[stem] = n + 1; }
    // How many host names have a name.
    size_t size() const { return named_; }
    // Room for this many more host names without growing again.
    void reserve_more(size_t host_names);

    // The records a listing reads, by number.
    static constexpr uint32_t NONE = FlatIndex::NONE;
    // The record of the name the host name holds now, or NONE.
    uint32_t named_record(std::string_view host_name) const;
    // A record of the host name for a name not chosen yet: no lookup finds
    // it until given_record.
    uint32_t draft_record(std::string_view host_name);
    void name_draft(uint32_t draft, const DosName& name) { record(draft).name = name; }
    // Gives a draft's name to its host name, as give does; the record that
    // holds the pair now (the draft, or an earlier record of the same pair).
    uint32_t given_record(uint32_t draft);
    const DosName& name_in(uint32_t number) const { return record(number).name; }
    std::string_view host_name_in(uint32_t number) const;

private:
    struct Record {
        uint32_t at;      // where the host name's bytes begin: block << 16 | offset
        uint16_t length;  // of the host name
        bool held;        // the host name holds the name now
        DosName name;
    };
    static constexpr uint32_t CHUNK_BITS = 12;  // records a chunk
    static constexpr uint32_t BLOCK_BITS = 16;  // host-name bytes a block

    Record& record(uint32_t number) { return chunks_[number >> CHUNK_BITS][number & ((1u << CHUNK_BITS) - 1)]; }
    const Record& record(uint32_t number) const {
        return chunks_[number >> CHUNK_BITS][number & ((1u << CHUNK_BITS) - 1)];
    }
    // The last record of a host name (of that hash) or of a name; NONE for none.
    uint32_t host_of(std::string_view host_name, uint32_t hash) const;
    uint32_t given_of(const DosName& name) const;
    uint32_t add_record(uint32_t at, uint16_t length, const DosName& name);
    uint32_t copy_host_name(std::string_view host_name);
    void hold(uint32_t number, bool held);

    std::vector<std::unique_ptr<Record[]>> chunks_;  // the records, never moved
    uint32_t records_ = 0;
    FlatIndex host_index_;                           // host name to its last record
    FlatIndex given_index_;                          // name to its last record
    std::vector<std::unique_ptr<char[]>> blocks_;    // the host names' bytes, never moved
    uint32_t block_used_ = 1u << BLOCK_BITS;         // bytes taken in the last block
    size_t named_ = 0;                               // host names with a name
    std::unordered_map<std::string, uint32_t> next_suffix_;  // base and extension to a suffix
};

// All entries of a folder at the moment it was read, named through the
// folder's table: each entry is the number of its record there and its kind,
// four bytes.
class FolderListing {
public:
    // Reads the folder; an unreadable folder gives an empty listing. Entries
    // that the table does not know yet are given names there. A symbolic
    // link to a folder is a folder only when the folder it reaches lies
    // inside `drive_root` (a resolved path), the folder of the drive. The
    // table outlives the listing.
    FolderListing(const std::string& folder, NameTable& names, const std::string& drive_root);

    const std::string& folder() const { return folder_; }
    size_t size() const { return entries_.size(); }
    FolderEntry entry(size_t i) const {
        return {names_->name_in(record_of(i)), names_->host_name_in(record_of(i)), kind_at(i)};
    }
    // False when an entry's kind came from the file it leads to (a symbolic
    // link, or a host that does not tell kinds): what it leads to may change
    // while the folder stays as it is, so such a listing is never kept.
    bool keepable() const { return keepable_; }
    // The entry of that name, of any kind; false when there is none.
    bool find(const DosName& name, FolderEntry* entry) const;
    // The number of the entry of that name, or NONE.
    static constexpr uint32_t NONE = FlatIndex::NONE;
    uint32_t position_of(const DosName& name) const;
    bool holds(const DosName& name) const;
    // A kept listing brought up to date with a change the PC itself made
    // (file_services.h, "own changes"): the entry of the table's record
    // added, or the entry of a host name taken out. False where the change
    // does not fit (the record's name already listed, no such host name):
    // the listing is then read anew.
    bool add_entry(uint32_t record, EntryKind kind);
    bool remove_host_name(std::string_view host_name);
    // The host path of an entry, or of a new file of that name; "" (which
    // no host call takes) in a listing of no folder, the one a current
    // directory that cannot be reached gives.
    std::string path_of(std::string_view host_name) const {
        return folder_.empty() ? std::string() : folder_ + "/" + std::string(host_name);
    }

private:
    // How an entry of this reading came by its name: the table knew it, it
    // took its own or a generated one now, or it has none (yet).
    enum class Naming : uint8_t { Known, Own, Generated, None };
    static constexpr uint32_t KIND_SHIFT = 30;  // an entry: its kind above its record's number

    uint32_t record_of(size_t i) const { return entries_[i] & ((1u << KIND_SHIFT) - 1); }
    EntryKind kind_at(size_t i) const { return static_cast<EntryKind>(entries_[i] >> KIND_SHIFT); }
    const DosName& name_of(size_t i) const { return names_->name_in(record_of(i)); }
    std::string_view host_name_of(size_t i) const { return names_->host_name_in(record_of(i)); }
    void set_record(size_t i, uint32_t record) {
        entries_[i] = (entries_[i] & ~((1u << KIND_SHIFT) - 1)) | record;
    }

    void read_entries(NameTable& names, const std::string& drive_root, std::vector<Naming>* naming);
    std::vector<uint32_t> place_own_names(std::vector<Naming>& naming, NameTable& names);
    void place_generated_names(std::vector<uint32_t>& unnamed, std::vector<Naming>& naming, NameTable& names);
    void drop_unnamed(std::vector<Naming>& naming);
    uint32_t index_of(const DosName& name, uint32_t hash) const;

    std::string folder_;
    const NameTable* names_;
    bool keepable_ = true;
    std::vector<uint32_t> entries_;  // kind << KIND_SHIFT | record
    FlatIndex index_;                // name to entry
};

// The kind of an entry of that mode (a symbolic link's target's) and host name.
EntryKind kind_of_mode(mode_t mode, const char* host_name);

// Whether the folder, resolved now, is the drive's folder (resolved) or
// lies inside it.
bool folder_inside(const std::string& folder, const std::string& drive_root);

// What DOS knows of a file.
struct FileFacts {
    uint32_t size_bytes;  // cut to 32 bits
    uint16_t date;        // last update, DOS packing, local time
    uint16_t time;
    bool read_only;  // the user may not write it, or a symbolic link leads outside its folder
    uint32_t version = 0;  // which host file and which writing of it, as an entry (entry_version)
};

// Which host file (device and inode) and which writing of it (the last
// change to the nanosecond, and the size) the status tells, folded into 32
// bits, never 0: what dos_file_state reports of an open file, which stays
// the same file when another program renames it or links it elsewhere.
uint32_t host_version(const struct stat& st);
// The same with the host's change time, which no program can set: what
// dos_found_version reports of an entry, so that a file rewritten to the
// same size with its time put back is not taken for the one listed. A
// rename or a link also changes it; such an entry is read again first.
uint32_t entry_version(const struct stat& st);

// The facts of a host file; false when it is gone or not a regular file.
bool file_facts(const std::string& path, FileFacts* facts);
// The same of the entry `name` of the folder open as `folder` (AT_FDCWD:
// name is a path), its path for a link's check.
bool file_facts_at(int folder, const char* name, const std::string& path, FileFacts* facts);
// The bytes that the regular files of a folder and of the folders inside
// it hold together: what a drive's disk holds.
uint64_t folder_bytes(const std::string& folder);

// DOS date and time words of a host time, in local time, in two-second
// steps; times before 1980 become 1 January 1980 0:00:00, times after 2107
// the last moment of 2107.
void pack_dos_time(time_t host_time, uint16_t* date, uint16_t* time);
// The host time of DOS date and time words, read as local time.
time_t unpack_dos_time(uint16_t date, uint16_t time);

}  // namespace emulated
