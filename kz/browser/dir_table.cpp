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

}  // namespace kz
