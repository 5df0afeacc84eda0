// Directory tables: one loaded listing of one drive's ordinary files, sorted
// by name, kept on a stack in creation order. The table made at start-up lies
// at the bottom; Read Dir pushes a table, F5 pops the current one.
#pragma once
#include <cstdint>

namespace kz {

constexpr int16_t MAX_ENTRIES = 300;
constexpr uint32_t ALLOC_UNIT = 1024;

// One listed file.
struct DirEntry {
    char name[9];       // name part, blank-padded to 8
    char ext[4];        // extension, blank-padded to 3
    char time_text[9];  // hh:mm:ss
    char date_text[9];  // mm-dd-yy
    uint32_t size;      // bytes
};

// One listing of one drive.
struct DirTable {
    int16_t count;         // entries, 0 to 300
    DirEntry** entries;    // count + 1 pointers, sorted, null-ended; null: not loaded
    uint8_t stale;         // a file was written to this drive since it was read
    char drive;            // drive letter
    uint32_t bytes_used;   // sum of allocated_size of the entries' sizes
    DirTable* next;        // next table in creation order
    DirTable* opener;      // the table current when this one was made; the first: itself
    DirTable* prev;        // previous table in creation order
};

extern DirTable* first_table;
extern DirTable* current_table;
extern DirEntry** current_entries;
extern int16_t entry_count;
extern char drive_name[3];  // "A:" with the letter of the drive shown

// Selects the drive, loads current_table when it is not loaded, sets
// entry_count; returns the entries array of current_table.
DirEntry** read_directory(uint8_t drive);

}  // namespace kz
