// FIXME: stands in for the emulated PC's file-control-block services until
// they are built; every service fails, so no file is ever found or opened.
#include "machine/files.h"

namespace machine {

void dos_set_transfer_area(void*) {}
uint8_t dos_search_first(FileControlBlock*) { return 0xFF; }
uint8_t dos_search_next(FileControlBlock*) { return 0xFF; }
uint8_t dos_open(FileControlBlock*) { return 0xFF; }
uint8_t dos_close(FileControlBlock*) { return 0xFF; }
uint8_t dos_create(FileControlBlock*) { return 0xFF; }
uint8_t dos_delete(FileControlBlock*) { return 0xFF; }
uint8_t dos_rename(FileControlBlock*) { return 0xFF; }
uint8_t dos_random_block_read(FileControlBlock*, uint16_t* records) {
    *records = 0;
    return 1;
}
uint8_t dos_random_block_write(FileControlBlock*, uint16_t* records) {
    *records = 0;
    return 1;
}

}  // namespace machine
