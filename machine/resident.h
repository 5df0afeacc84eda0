// A program that stays resident: where its resident part lies, the entry
// through which an interrupt reaches it, and the far jump of the exit.
//
// The resident part is the front of the program's image (its block of data
// first, then its handler's code), so that the kept memory ends where the
// resident part ends. On the real PC the linker places it and names its
// bounds; on the emulated PC the program image states them.
#pragma once
#include <cstdint>

#include "machine/printer.h"
#include "machine/types.h"

namespace machine {

// Offsets in the data segment.
struct ResidentLayout {
    uint16_t start;  // first byte of the resident part, at a paragraph boundary
    uint16_t entry;  // the interrupt entry of its handler
    uint16_t end;    // first byte after the resident part
};

ResidentLayout resident_layout();

// The far address at which interrupt 17h requests reach handler: the
// resident entry, in the segment that begins at the resident part's start.
// The entry code makes the data segment the program's again before the
// handler runs, whoever calls it.
FarPtr printer_handler_entry(PrinterHandler handler);

// Jumps far to target with DX = dx; never returns. The stay-resident exit
// jumps to the program segment prefix, whose first instruction it has made
// interrupt 27h.
[[noreturn]] void far_jump(FarPtr target, uint16_t dx);

}  // namespace machine
