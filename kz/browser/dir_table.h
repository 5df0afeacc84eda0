// Directory tables: one loaded listing of one folder of a drive, its
// ordinary files and the folders in it, sorted by name, kept on a stack in
// creation order. The table made at start-up lies at the bottom; Read Dir
// and entering a folder push a table, F5 pops the current one.
//
// A folder's table lists ".." first unless the folder is its drive's root,
// then the folders in it, then its files; each part by name. The totals
// count the files alone. Hidden and system entries are listed only while
// the user asks for them (".").
#pragma once
#include <cstdint>

#include "kz/browser/entry_store.h"
#include "kz/core/drive_directories.h"
#include "kz/core/drives.h"
#include "kz/files/file_blocks.h"

namespace kz {

// The entries a pushed table is sure of room for (room_for_table); a folder
// of more lists as many as memory holds.
constexpr int16_t MAX_ENTRIES = 300;
constexpr uint32_t ALLOC_UNIT = 1024;
extern const char SEARCH_PATTERN[];  // "????????.???", every ordinary file
extern const char NO_ROOM_FOR_TABLE[];  // "Not Enough Memory to Read Directory"
extern const char FOLDER_UNREADABLE[];  // "Folder Cannot be Read"

// One listed file or folder, with what its directory entry held when the
// table was read: Rename and Delete act only while the file under the name
// is still that one (listed_state).
struct DirEntry {
    char name[9];       // name part, blank-padded to 8; ".." for the folder above
    char ext[4];        // extension, blank-padded to 3
    uint8_t folder : 1;  // 1: a folder, or ".."
    uint8_t tagged : 1;  // 1: the user tagged it (is_tagged, set_tagged)
    uint8_t hidden;     // its hidden (02h) and system (04h) attributes, listed while "." shows them
    uint16_t date;      // of the last change, DOS packing; 0 for ".."
    uint16_t time;
    uint32_t size;      // bytes; 0 for a folder
    uint32_t version;   // the file as the search found it (machine::dos_found_version); 0 where not told
};

// One listing of one folder of one drive.
struct DirTable {
    int32_t count;         // entries, as many as memory holds; unloaded: its tagged entries kept (unload_keeping_tags)
    EntryStore store;      // the entries, sorted
    uint8_t loaded;        // 1 while store holds the folder's entries
    uint8_t stale;         // a file was written to this drive since it was read
    char drive;            // drive letter
    uint32_t bytes_used;   // sum of allocated_size of the entries' sizes
    DirTable* next;        // next table in creation order
    DirTable* opener;      // the table current when this one was made; the first: itself
    DirTable* prev;        // previous table in creation order
    uint16_t memory_before;  // memory_available before Read Dir made it; given back when it is closed
    int32_t folders;         // entries that are folders, ".." included; count - folders are files
    int32_t tagged;          // entries tagged (tag_entry through toggle_tag, invert_file_tags, a reading)
    uint32_t tagged_bytes;   // the tagged files' bytes, modulo 2^32 (tag_entry)
    uint32_t tagged_carries; // how often tagged_bytes passed 2^32, so that the sum stays exact as tags come and go
    char folder[FOLDER_BYTES];  // the folder listed: "" for the drive's root, "DOCS\LETTERS" below it
    machine::FolderIdentity identity;  // the folder it lists, as the machine told it when it was read
};

extern DirTable* first_table;
extern DirTable* current_table;
extern int32_t entry_count;  // current_table's entries

// The current table's entry at the index, copied into one of ENTRY_SLOTS
// slots of the data segment, which the calls after it reuse in turn; a
// change reaches the table through put_entry.
constexpr uint16_t ENTRY_SLOTS = 4;
DirEntry* entry_at(int32_t index);
// The same of any loaded table.
DirEntry* table_entry(const DirTable* table, int32_t index);
// Writes the entry into the current table at the index.
void put_entry(int32_t index, const DirEntry* entry);
// Appends an entry to the table, false when no memory holds it.
bool append_entry(DirTable* table, const DirEntry* entry);
// Whether the table holds its folder's entries (read_directory loaded it).
inline bool is_loaded(const DirTable* table) { return table->loaded != 0; }

// Heap bytes, headers included, that pushing and loading a table of
// MAX_ENTRIES files takes at its peak where no far memory holds them: the
// record, the search state and the entries. When one free block
// of this size can be had, the push cannot fail for want of memory.
uint16_t full_table_bytes();
// 1 when the machine has the drive (machine::dos_drive_exists), else 0.
int16_t drive_present(uint8_t drive);
// Selects the drive and makes the table's folder its current directory,
// loads current_table when it is not loaded (showing "Reading Directory" on
// row 1 meanwhile, the folder searched once through), sets entry_count
// (before any message). A folder that
// cannot be made current (taken away since) is listed empty, with
// FOLDER_GONE, and so is one whose names cannot be read (its rights taken
// away since it was entered), with FOLDER_UNREADABLE. When memory runs short while the entries
// are read, the files read so far (none, without room for the search
// itself) are listed and a message names how many entries were left out, or
// is NO_ROOM_FOR_TABLE when none could be read (a table that grew since it
// was last read, one read again after others grew, or the first one).
void read_directory(uint8_t drive);
// Sorts the table's entries: "..", the folders, then the files, each by
// file-name text.
void sort_entries(DirTable* table);
// The entry's date as mm-dd-yy and time as hh:mm:ss (9 bytes each, with
// the NUL); blanks for "..", which stands for no entry of DOS.
void stamp_texts(const DirEntry* entry, char* date_text, char* time_text);
// What the entry's file was when the table was read, as
// machine::dos_file_state and name_facts tell a file.
machine::FileState listed_state(const DirEntry* entry);
// Whether tables list hidden and system entries (dot files on the emulated
// PC) beside the others; not at start-up.
bool hidden_entries_shown();
// Lists them, or leaves them out again, from every table's next reading:
// every loaded table is marked stale.
void show_hidden_entries(bool shown);
// Builds "D:NAME.EXT" from drive_name and the blank-padded fields (15 bytes).
void make_file_name(const char* name, const char* ext, char* out);
// Index of the folder whose name text is the key; else of the first file
// whose name text is not less than the key, or the last index, unless that
// file's name does not begin with the key and a folder's does: then that
// folder's; 0 for an empty table.
int32_t find_entry(const char* key);
// Takes the entry at the index out of the current table, closing the gap.
void remove_entry(int32_t index);
// The files of the table: its entries but the folders.
inline int32_t file_count(const DirTable* table) { return table->count - table->folders; }
// Whether the entry is a folder (".." among them), which file commands
// never act on.
inline bool is_folder(const DirEntry* entry) { return entry->folder != 0; }
// Whether the user tagged the entry.
inline bool is_tagged(const DirEntry* entry) { return entry->tagged != 0; }
// Tags or untags the entry (the caller stores it) of the table, which
// counts its tags and their files' bytes as they change.
void tag_entry(DirTable* table, DirEntry* entry, bool tagged);
// Unloads the table to be read again, keeping its tagged entries in its
// store (far memory): read_directory tags again those still there.
void unload_keeping_tags(DirTable* table);
// Frees the table's entries: the table is not loaded,
// and not stale, until read_directory loads it again.
void unload_table(DirTable* table);
// Marks every loaded table of the folder that the drive letter's current
// directory is stale (a table of that folder through the letter, or through
// another letter on the same folder), but kept (a table that already
// follows the change), wherever it stands in the stack: that folder is
// where DOS made the change. Each is read again when it is shown.
void mark_drive_stale(char drive_letter, const DirTable* kept = nullptr);
// The same for a change noted through a drive (note_drive_change).
void mark_folder_stale(const FolderChange& change, const DirTable* kept = nullptr);
// Marks the tables of every drive that a command below the browser noted
// as changed (note_drive_change) stale, and forgets the notices.
void mark_noted_changes();
// The size rounded up to whole units of 1024 bytes; SIZE_SATURATED for a
// size that rounds up to 4 GiB.
uint32_t allocated_size(uint32_t size);
// Adds a file's allocated size to the table's bytes_used, or takes it off;
// a total that reached SIZE_SATURATED stays there, since what it holds is
// not known.
void add_bytes_used(DirTable* table, uint32_t size);
void remove_bytes_used(DirTable* table, uint32_t size);

}  // namespace kz
