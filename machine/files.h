// DOS file-control-block services (interrupt 21h). There are no paths: a file
// is an 8.3 name in the current directory of a drive.
//
// Results are the AL that DOS returns: 0 for success, FFh for failure, and
// for the random block services 0 (all read or written), 1 (end of file, no
// data; on write: disk full), 2 (the transfer area is too small), 3 (end of
// file, a partial block read).
#pragma once
#include <cstddef>
#include <cstdint>

namespace machine {

// The DOS file control block, 37 bytes.
struct [[gnu::packed]] FileControlBlock {
    uint8_t drive;           // 0 = default drive, 1 = A, 2 = B, ...
    char name[8];            // blank-padded, upper case; "?" matches any character
    char ext[3];             // blank-padded
    uint16_t current_block;  // set by open
    uint16_t record_size;    // 128 after open; 1 makes block transfers count bytes
    uint32_t file_size;      // bytes, set by open and kept up by writes
    uint16_t date;           // date of last update, DOS packing
    uint16_t time;           // time of last update, DOS packing
    uint8_t reserved[8];     // DOS's own (bytes 24 to 31)
    uint8_t current_record;  // byte 32
    uint32_t random_record;  // bytes 33 to 36: next record of a random transfer
};
static_assert(sizeof(FileControlBlock) == 37);
static_assert(offsetof(FileControlBlock, record_size) == 14);
static_assert(offsetof(FileControlBlock, date) == 20);
static_assert(offsetof(FileControlBlock, time) == 22);
static_assert(offsetof(FileControlBlock, random_record) == 33);

// What search first and next put into the transfer area for an ordinary
// control block: the drive byte and the 32-byte directory entry.
struct [[gnu::packed]] SearchRecord {
    uint8_t drive;      // 1 = A, ...
    char name[8];       // record bytes 1 to 8
    char ext[3];        // 9 to 11
    uint8_t attribute;  // 0Ch
    uint8_t reserved[10];
    uint16_t time;      // 17h
    uint16_t date;      // 19h
    uint16_t cluster;   // 1Bh
    uint32_t size;      // 1Dh
};
static_assert(sizeof(SearchRecord) == 33);
static_assert(offsetof(SearchRecord, time) == 0x17);
static_assert(offsetof(SearchRecord, date) == 0x19);
static_assert(offsetof(SearchRecord, size) == 0x1D);

// The attribute byte of a directory entry.
constexpr uint8_t ATTRIBUTE_READ_ONLY = 0x01;
constexpr uint8_t ATTRIBUTE_HIDDEN = 0x02;
constexpr uint8_t ATTRIBUTE_SYSTEM = 0x04;
constexpr uint8_t ATTRIBUTE_VOLUME_LABEL = 0x08;
constexpr uint8_t ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint8_t ATTRIBUTE_ARCHIVE = 0x20;

// The first byte of an extended control block.
constexpr uint8_t EXTENDED_FLAG = 0xFF;

// An extended control block: a 7-byte head before the ordinary block, whose
// attribute tells a search which entries it sees besides ordinary files
// (read-only and archive ones are always seen): hidden (02h), system (04h)
// and directory (10h) entries when their bits are set; 08h alone asks for
// the volume label and nothing else.
struct [[gnu::packed]] ExtendedControlBlock {
    uint8_t flag;             // EXTENDED_FLAG
    uint8_t reserved[5];      // zero
    uint8_t attribute;        // the entries the search sees
    FileControlBlock block;   // drive, name and extension of the pattern
};
static_assert(sizeof(ExtendedControlBlock) == 44);
static_assert(offsetof(ExtendedControlBlock, attribute) == 6);
static_assert(offsetof(ExtendedControlBlock, block) == 7);

// What an extended search puts into the transfer area: the head of the
// search's block, then the drive byte and the directory entry, whose
// attribute (entry.attribute, byte 13h) tells what the entry is.
struct [[gnu::packed]] ExtendedSearchRecord {
    uint8_t flag;          // EXTENDED_FLAG
    uint8_t reserved[5];
    uint8_t attribute;     // the search's attribute, as its block had it
    SearchRecord entry;    // drive byte and directory entry
};
static_assert(sizeof(ExtendedSearchRecord) == 40);
static_assert(offsetof(ExtendedSearchRecord, entry) == 7);
static_assert(offsetof(ExtendedSearchRecord, entry.attribute) == 0x13);
static_assert(offsetof(ExtendedSearchRecord, entry.time) == 0x1E);
static_assert(offsetof(ExtendedSearchRecord, entry.date) == 0x20);
static_assert(offsetof(ExtendedSearchRecord, entry.size) == 0x24);

// Function 1Ah: the disk transfer area for searches and block transfers.
void dos_set_transfer_area(void* buffer);
// Functions 11h and 12h: 0 and the next ordinary file in the transfer area, or FFh.
uint8_t dos_search_first(FileControlBlock* block);
uint8_t dos_search_next(FileControlBlock* block);
// Functions 11h and 12h on an extended control block: 0 and the next entry
// the attribute lets the search see, as an ExtendedSearchRecord in the
// transfer area, or FFh. Each home reports the attributes it can tell.
uint8_t dos_search_first_extended(ExtendedControlBlock* block);
uint8_t dos_search_next_extended(ExtendedControlBlock* block);
// Which file and which writing of it the entry is that the block's last
// search first or next handed out, so that a search of the name later
// tells whether the file under it is still the one found; it changes with
// every change the host tells of the file, a rename too, and is compared
// only with another search's. 0 where the
// machine does not tell (the real PC: there the entry's size, date and time
// alone tell), for a folder, the label, and once the search has ended.
uint32_t dos_found_version(const ExtendedControlBlock* block);
// Function 0Fh: opens an existing file; fills size, date and time.
uint8_t dos_open(FileControlBlock* block);
// Function 10h: closes; a written file gets the block's size, date and time.
uint8_t dos_close(FileControlBlock* block);
// Function 16h: creates a file, or cuts an existing one to length 0.
uint8_t dos_create(FileControlBlock* block);
// Function 13h: deletes every file the name matches.
uint8_t dos_delete(FileControlBlock* block);
// Function 17h: renames; the new name stands in bytes 16 to 27 of the block
// (drive byte, name, extension), "?" in it keeping the old name's character.
uint8_t dos_rename(FileControlBlock* block);
// Functions 27h and 28h: transfer records from the random record on through
// the transfer area; *records holds the count asked for and comes back with
// the count done. The random record moves on by that count. A write of 0
// records sets the file's size to the random record.
uint8_t dos_random_block_read(FileControlBlock* block, uint16_t* records);
uint8_t dos_random_block_write(FileControlBlock* block, uint16_t* records);

// What function 36h tells of a drive's room.
struct DiskSpace {
    uint32_t cluster_bytes;   // one cluster: sectors per cluster times bytes per sector
    uint32_t free_clusters;   // clusters no file holds
    uint32_t entry_clusters;  // what one more entry in the drive's current directory takes (below)
};
// Function 36h: the room on the drive (0 = the default drive, 1 = A); false
// when DOS has no such drive. A file takes whole clusters: of its size
// rounded up to the cluster, what it had before is given back by a cut. A
// new file's entry takes entry_clusters more: 1 where the current
// directory can grow, since its clusters may be full of entries (the real
// PC cannot tell: entries of long names lie there unseen by any search),
// and DOS then grows it by a cluster before the file's data has any; 0
// where it never grows (the root of a FAT12 or FAT16 disk, a host folder).
bool dos_disk_space(uint8_t drive, DiskSpace* space);
// Puts the closed file that `fresh` names in the place of the file that
// `place` names, in the same directory: `place`'s name then names the fresh
// file (the emulated PC keeps its host name too), the old file under it is
// gone, and `fresh`'s name is free. 0, or FFh when it was not done; on the
// real PC, where it is a delete and a rename, a rename refused after the
// delete leaves the fresh file under its own name.
uint8_t dos_replace_file(const FileControlBlock* fresh, const FileControlBlock* place);

// What an open file is now, so that a program can tell whether another one
// changed it since it was opened: two states of one open file are equal
// while nobody wrote to it.
struct FileState {
    uint32_t size;     // bytes; FFFFFFFFh for 4 GiB or more
    uint16_t date;     // of the last change, DOS packing
    uint16_t time;
    uint32_t version;  // which file and which writing of it, where the machine tells (0 where not)
};

// The state of the file that the block has open: 0, or FFh when it cannot be
// told (the block has no file open). The emulated PC tells the host file
// that the block holds open, to the nanosecond of its last change; the real
// PC tells the directory entry of the block's name (function 11h), since
// DOS gives no figures of an open file.
uint8_t dos_file_state(const FileControlBlock* block, FileState* state);

// Whether two control blocks name one file, however they spell it (another
// drive letter on the same folder, a link): true when both name an existing
// file and it is the same one. Neither block is opened or changed. The real
// PC compares the names that DOS resolves them to (function 60h, true name,
// which sees through SUBST, JOIN and ASSIGN), so there the file need not exist.
bool dos_same_file(const FileControlBlock* a, const FileControlBlock* b);

// The long name of the directory entry (a file or a folder) that the block's
// drive, name and extension name, when that short name was made up for it:
// the host name on the emulated PC; on the real PC the name that DOS's
// long-file-name functions give (function 714Eh, where a driver offers them).
// Writes it NUL-terminated into out, cut to capacity - 1 bytes, and returns
// its length; 0 when the entry's name is its own or no long name is known.
uint16_t dos_long_name(const FileControlBlock* block, char* out, uint16_t capacity);

}  // namespace machine
