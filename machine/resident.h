// A program that stays resident: where its resident part lies, the entry
// through which an interrupt reaches it, and the far jump of the exit.
//
// The resident part (its block of data first, then its handler's code and
// its stack) runs from just after the fields of the program segment prefix
// that DOS still reads once the program is resident: from 60h, the first
// paragraph after 5Ch, over the prefix's control-block areas, command tail
// and default transfer area, which the program no longer needs. The file
// holds it at the front of the image; place_resident_part moves it into its
// place, so the kept memory ends where the resident part ends. On the real
// PC the linker places it and names its bounds; on the emulated PC the
// program image states them.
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

// The resident part's first byte in the data segment (resident_layout().start
// as a pointer). On the real PC it is the fixed address the linker gives,
// compiled inline (machine/dos/inline.h).
void* resident_part();

// Moves the resident part from where the program file put it to
// resident_layout().start. It overwrites the prefix's command tail, so the
// program copies the tail first, and calls nothing of the resident part (nor
// reads its data) before.
void place_resident_part();

// Gives the program's environment block back to DOS and clears the prefix's
// environment word, so that a resident program keeps only its own block and
// nothing points at the freed one. Nothing may read the environment after.
void release_environment();

// The program segment prefix of the next program after the one at after
// (0: from the start) that owns a block of DOS's memory chain, in chain
// order; 0 when there is none. A resident program is found there whatever
// the interrupt vectors lead to. The emulated PC keeps no chain and finds
// none.
uint16_t next_program(uint16_t after);

// The far address at which interrupt 17h requests reach handler: the
// resident entry, in the segment that begins at the resident part's start.
// The entry code makes the data segment the program's again before the
// handler runs, whoever calls it. A request that arrives while the handler
// runs (an interrupt it let in asking the printer service again) goes on
// untouched to previous, the service the handler was put in front of.
FarPtr printer_handler_entry(PrinterHandler handler, FarPtr previous);

// Jumps far to target with DX = dx; never returns. The stay-resident exit
// jumps to the program segment prefix, whose first instruction it has made
// interrupt 27h.
[[noreturn]] void far_jump(FarPtr target, uint16_t dx);

}  // namespace machine
