#include "kz/browser/dir_table.h"

#include "machine/dos.h"

namespace kz {

DirTable* first_table;
DirTable* current_table;
DirEntry** current_entries;
int16_t entry_count;
char drive_name[3] = {'A', ':', '\0'};

// FIXME: reading the directory comes with the browser work; until then the
// drive is selected and the table stays empty.
DirEntry** read_directory(uint8_t drive) {
    machine::dos_select_drive(drive);
    entry_count = 0;
    return current_table->entries;
}

void sort_entries(DirEntry**, int16_t) {}
void make_file_name(const char*, const char*, char* out) { out[0] = '\0'; }
void split_file_name(char*, char*, const char*) {}
int16_t find_entry(const char*, DirEntry**) { return 0; }
void remove_entry(int16_t) {}
void free_entries(DirTable*) {}
void mark_drive_stale(char) {}
uint32_t allocated_size(uint32_t size) { return size; }

}  // namespace kz
