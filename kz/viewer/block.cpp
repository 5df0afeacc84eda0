#include "kz/viewer/block.h"

namespace kz {

int16_t block_first = -1;
int16_t block_last = -1;
uint16_t mark_presses = 1;

void reset_block_marks() {
    block_first = -1;
    block_last = -1;
    mark_presses = 1;
}

// FIXME: marking a block is not built yet; F3 does nothing.
void mark_block() {}

// FIXME: putting a block to a file is not built yet; P does nothing.
void put_command() {}

}  // namespace kz
