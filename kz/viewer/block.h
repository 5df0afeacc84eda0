// Block selection and put: F3 marks the line at the top of the window as
// the first, then the last line of a block; the marked lines show bright;
// P writes them, byte for byte, to a file the user names.
#pragma once
#include <cstdint>

#include "kz/viewer/line_index.h"
#include "machine/files.h"

namespace kz {

extern uint32_t block_first;   // first line of the marked block; NO_LINE: none
extern uint32_t block_last;    // its last line; NO_LINE: none
extern uint16_t mark_presses;  // F3 presses, from 1 at every entry

// No block, at every entry into the viewer.
void reset_block_marks();
// The F3 key.
void mark_block();
// The P command: asks for the destination and puts the block there.
void put_command();
// Writes lines first to last of the viewed file, as stored, to the
// destination, then one 1Ah; the destination question comes first when it
// exists. The bytes are read through the viewer's open file; source_block
// (the entry the viewer opened by its own name bytes), or source_name
// without one, names it for the same-file refusal. A viewed file that
// changed since it was opened is refused with VIEWED_FILE_CHANGED before the
// destination is touched. True when the destination was made ready (also
// after a failed write).
bool put_block(const char* source_name, const machine::FileControlBlock* source_block,
               const char* destination_name, uint32_t first, uint32_t last);

}  // namespace kz
