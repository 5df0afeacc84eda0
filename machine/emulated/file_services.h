// What the file-control-block services keep between calls: the disk
// transfer area, the files opened through control blocks, the searches under
// way and the byte quotas of drives. One record per emulated PC.
//
// Open files and searches are keyed by the address of their control block,
// as the program hands the same block to every call on one file. An open
// file holds its host file open for reading, so that it is read as the file
// it opened whatever its name comes to hold (renamed away, another file or a
// pipe put in its place): the file shown is the file read. Writes and the
// close check by its path that the host file is still the one opened (its
// identity), so that nothing is written to or cut in a file that
// another program put under the name, and nothing is written into a file
// that is no longer there to keep it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/emulated/dos_names.h"
#include "machine/emulated/host_drive.h"
#include "machine/files.h"

namespace emulated {

constexpr int64_t NO_QUOTA = -1;
constexpr size_t MAX_SEARCHES = 16;
constexpr uint16_t DEFAULT_RECORD_BYTES = 128;  // what open and create put in the block

// What an open name reaches besides a host file: a character device.
enum class Device : uint8_t {
    None,     // a host file
    Console,  // CON: the console record
    Printer,  // PRN, LPT1 to LPT3: a printer's output
    Nowhere,  // NUL, AUX, COMn, CLOCK$: written bytes are dropped
};

// Which host file a name reached when it was opened.
struct HostIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
};

// A host descriptor, closed when its last holder goes.
using HeldDescriptor = std::shared_ptr<const int>;

struct OpenFile {
    std::string path;              // the host file; empty for a device
    uint8_t drive;                 // 0 = A
    bool writable;                 // false for a read-only file
    bool written;                  // created or written to: closing updates the host file
    Device device = Device::None;  // the device the name opened
    uint16_t printer = 0;          // for Device::Printer: 0 = LPT1
    HostIdentity identity{};       // of the host file
    HeldDescriptor reading{};      // the host file held open for reading; null: reopened for each read
    HeldDescriptor writing{};      // held open for writing from the first write on (writing_descriptor)
    uint64_t opened_at = 0;        // FileServices::opens when it was opened
};

// The most open files that hold their host file open: a program may leave a
// block open without closing it (DOS allows that for a file it only read),
// and the oldest then reads by its name again, as DOS's own table of control
// blocks lets the oldest go.
constexpr size_t MAX_HELD_FILES = 64;

// A matching entry of a search, keyed by its name as a NAME.EXT text,
// NUL-padded to 12 bytes and read as two big-endian words, so that keys
// compare as the texts do and a name that is the start of another sorts
// first, as the program's own sort has it.
struct SearchHit {
    uint64_t head;   // text bytes 0 to 7
    uint32_t tail;   // text bytes 8 to 11
    uint32_t entry;  // index in the listing's entries
    bool operator>(const SearchHit& other) const {
        return head != other.head ? head > other.head : tail > other.tail;
    }
};

// A folder's listing, shared by the lookups and searches that read it
// while it holds.
using SharedListing = std::shared_ptr<const FolderListing>;

// What the host tells of a folder when it is listed: which folder it is and
// when its entries last changed. Any change to its entries (a file made,
// removed or renamed, by kz or by another program) moves its change time on.
struct FolderStamp {
    uint64_t device = 0, inode = 0;
    int64_t modified_seconds = 0, modified_nanoseconds = 0;
    int64_t changed_seconds = 0, changed_nanoseconds = 0;
    bool operator==(const FolderStamp&) const = default;
};

// A listing kept for the lookups that follow it, and the folder's stamp
// when it was read. A watched listing (Linux's inotify on the folder, added
// before the folder was read) is kept while every change the host reports
// in the folder is one the PC made itself (an own change), which it applies
// to the listing; any other change, a full queue, or the path naming
// another folder (device and inode) lets it go. An unwatched one is kept
// while the stamp holds, and only once the folder had settled.
struct KeptListing {
    std::shared_ptr<FolderListing> listing;
    FolderStamp stamp;
    int watch = -1;  // the folder's watch, or -1: kept by its stamp
};

// A change to a folder's entries that a service made (a file created,
// deleted, renamed or moved), as the host's watch will report it: its kind
// (IN_CREATE, IN_DELETE, IN_MOVED_FROM, IN_MOVED_TO) and host name.
struct OwnChange {
    uint32_t kind;
    std::string host_name;
};

// How long a folder's entries must have stood unchanged before its listing
// is kept: longer than the steps of the host's file times, so that a change
// after the reading can never leave the stamp as it was.
constexpr int64_t SETTLED_NANOSECONDS = 1000000000;
// The most listings kept at once, and the most entries they hold together:
// a folder larger than that is read for every lookup, as its listing would
// hold the host's memory while the program sorts and shows it. An entry
// takes about 15 bytes (4 in the listing, the rest in its name index). A
// listing of more than SMALL_KEPT_ENTRIES is kept only when its folder is
// read a second time (no other large folder read between): the first screen of a large folder reads it
// once and holds no more than before, and a group's walk there (a lookup a
// file) then finds each name cheaply.
constexpr size_t MAX_KEPT_LISTINGS = 8;
constexpr size_t SMALL_KEPT_ENTRIES = 16384;
constexpr size_t MAX_KEPT_ENTRIES = 229376;

// A search under way: the folder as search first read it, and which of its
// entries matched. The hits are a heap with the least name on top, taken
// off one by one: a program that reads only the first few hundred entries
// of a large folder has them in name order without the whole being sorted.
struct Search {
    uint8_t drive;  // 0 = A
    SharedListing listing;
    std::vector<SearchHit> hits;  // the matches not handed out yet, a heap
    bool extended = false;       // an extended block's search: it delivers ExtendedSearchRecords
    uint8_t attribute = 0;       // the extended block's search attribute
    uint32_t found_version = 0;  // the version of the entry handed out last (dos_found_version)
    bool delivered = false;      // an entry was handed out
    HeldDescriptor folder{};     // the folder listed, open from the second entry on: one name to look up each
};

// Where a drive's current directory was found: its DOS path (as PcState
// holds it) and the host folder that path reached when it was set.
struct FoundDirectory {
    std::string dos_path;     // "" for the root, "DOCS\LETTERS" below it
    std::string host_folder;  // the drive's folder, or a folder inside it
};

struct FileServices {
    void* transfer_area = nullptr;  // null: the default one at PSP:80h
    std::map<const machine::FileControlBlock*, OpenFile> open_files;
    uint64_t opens = 0;  // files opened or created so far
    std::map<const machine::FileControlBlock*, Search> searches;
    std::map<std::string, NameTable> name_tables;  // host folder (resolved) to the names given there
    std::map<std::string, std::string> table_keys;  // a drive's folder as spelled to its table's key
    std::map<std::string, KeptListing> kept_listings;  // host folder as spelled to its last listing
    std::string large_read;  // the last folder read whose listing was too large to keep at its first reading
    int64_t settled_nanoseconds = SETTLED_NANOSECONDS;  // tests may shorten it
    HeldDescriptor watches;  // the inotify queue of the kept folders; null until one is watched
    bool watches_failed = false;  // the host gave no queue: listings are kept by their stamps
    std::map<int, std::deque<OwnChange>> own_changes;  // a watch to the changes made there, oldest first
    int reading_watch = -1;         // the watch of the folder being read now
    bool reading_disturbed = false;  // its folder changed while it was read
    std::array<FoundDirectory, 8> directories;      // each drive's current directory on the host
    std::array<HostIdentity, 8> root_identities{};  // the folder each drive's folder named when last resolved
    std::map<std::string, uint8_t> marked_attributes;  // host path to the hidden and system bits a test gave it
    std::array<std::optional<DosName>, 8> volume_labels;  // a drive's label, when a test gave one
    std::array<int64_t, 8> quota_bytes{NO_QUOTA, NO_QUOTA, NO_QUOTA, NO_QUOTA,
                                       NO_QUOTA, NO_QUOTA, NO_QUOTA, NO_QUOTA};
    std::array<bool, 8> stand_in_space{};  // function 36h reports a stand-in, not the drive's room
    std::map<std::string, uint64_t> cut_while_read;  // host path to the size a read past it finds it cut to
};

// The drive (0 = A) a control block names, or -1 when the drive byte names a
// drive that does not exist or fails (a critical error answered with Fail).
// Every file service starts here, so DOS's Ctrl-Break and critical-error
// ways out are taken here.
int block_drive(const machine::FileControlBlock& block);
// The attribute byte DOS would give a folder's entry: directory, hidden
// (a dot file or a test's mark), system (a test's mark), read-only (the
// user may not write it), archive (every file).
uint8_t entry_attribute(const FolderListing& listing, const FolderEntry& entry, bool read_only);
// The transfer area the services write to and read from.
uint8_t* transfer_area();
// The host folder of the drive's current directory (the drive's folder for
// its root); "" when it is no longer a folder inside the drive's.
std::string current_folder(int drive);
// The drive's folder resolved: what no folder of the drive lies outside.
const std::string& drive_root(int drive);
// The folder of the drive's current directory as it is now, named through
// the folder's one table. The listing read last is given again while the
// folder's stamp is the one it was read with and its entries had stood
// unchanged for settled_nanoseconds when it was read; any other lookup reads
// the folder anew.
SharedListing listing_of(int drive);
// Any folder of the drive (its folder or one inside it), named so.
SharedListing listing_of_folder(int drive, const std::string& folder);
// Tells the kept listing of the folder (as spelled in its listing) of a
// change a service has just made there (IN_CREATE, IN_DELETE, IN_MOVED_FROM
// or IN_MOVED_TO of the host name), after the host carried it out and after
// the name was given: the host's report of it is then taken as explained.
void own_change(const std::string& folder, uint32_t kind, std::string_view host_name);
// Gives a name to a host name of the drive's current directory (after a
// create or rename).
void give_name(int drive, const DosName& name, const std::string& host_name);
// The same in any folder of the drive (a file moved there).
void give_name_in(const std::string& folder, const DosName& name, const std::string& host_name);
// The host name a file made or renamed under the name gets (fcb_files.cpp).
std::string new_host_name(const FolderListing& listing, const DosName& name);
// A host rename that never replaces a file that appeared in the meantime.
bool rename_no_replace(const std::string& from, const std::string& to);

// Holds the descriptor (not below 0) until its last holder goes.
HeldDescriptor hold_descriptor(int fd);
// Records the file the block opened; beyond MAX_HELD_FILES held host files,
// the oldest open file lets its go.
void keep_open_file(const machine::FileControlBlock* block, OpenFile file);

// Opens the host file of an open file with the flags, only while the file
// under its name is the one it opened (and never waits on a pipe); -1 when
// it is not.
int reopen_host_file(const OpenFile& file, int flags);
// The open file's descriptor for writing (held, never to be closed by the
// caller), only while its name still reaches the host file it opened and
// the user may write that file, as a reopen would find it: one status of
// the name for each write in place of an open, a status and a close; -1
// when it does not.
int writing_descriptor(OpenFile& file);

// A file that a create made where no file was, until the block that made
// it is closed: a run that ends by a signal meanwhile (SIGTERM, SIGHUP,
// Ctrl+C) removes it, so that no part of a file left unfinished stays
// listed like a whole one. A file that was there before the create (cut
// in place) is never removed.
void note_unfinished_file(const machine::FileControlBlock* block, const std::string& path,
                          const HostIdentity& identity);
void note_finished_file(const machine::FileControlBlock* block);
// Removes every unfinished file still under its path; safe in a signal handler.
void remove_unfinished_files();

// The device a name is (fcb_devices.cpp), or Device::None; for a printer,
// which one.
Device device_of(const DosName& name);
uint16_t device_printer(const DosName& name);
// Hands bytes written through an open device to it; false when the device
// did not take them (a printer that failed).
bool device_write(const OpenFile& file, const uint8_t* bytes, size_t count);

}  // namespace emulated
