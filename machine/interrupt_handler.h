// An interrupt handler that runs from a copy of its code in the program's
// data segment, with its state right behind the copy.
//
// A hardware interrupt arrives with whatever segment registers the
// interrupted code had, so the handler cannot find the program's data through
// DS. Placed in the data segment, the handler's own code segment is the data
// segment: through CS it reaches its state and every byte of the program's
// data. kz's print spooler is such a handler, on the user timer tick.
//
// The program hands over a routine; the home places it and answers the far
// address to put in the vector and where the state lies. Setting the vector
// (and later putting the old one back) stays with the program.
//
// What the real PC does (machine/dos):
// - The room is the home's own: an area of the data segment large enough for
//   the entry code, the routine's code and PLACED_STATE_MAX_BYTES of state,
//   with the state directly behind the code. The routine is copied there
//   together with an entry stub; the answered entry is data_segment:stub.
// - The entry stub saves every register the routine may change (the 32-bit
//   ones and the segment registers), loads DS and ES from CS, and switches to
//   a stack of its own in the data segment: the compiled code takes SS = DS,
//   and the interrupted code's SS is anyone's, with anything in the high half
//   of ESP. It calls the routine with the state's offset as the state pointer
//   and 0 as the data segment's base, then restores everything and returns
//   with IRET. Interrupts stay off throughout, as the interrupt left them,
//   and nothing is passed on to the previous handler of the vector.
// - The copy must run anywhere, so the routine is self-contained. It lives
//   in its own section, PLACED_HANDLER_SECTION, which the link gathers with
//   the stub between two symbols that give the size of the copy. It calls
//   nothing outside the copy: no machine service that is a plain function,
//   no compiler helper, no function of its own that is not inlined. In
//   particular machine::port_in and machine::port_out must be compiled
//   inline into the routine on the real PC (IN and OUT instructions), though
//   they are plain functions on the emulated PC. It takes no code addresses
//   either: no function pointers and no switch jump tables. The DOS build
//   compiles it without position-independent code (-fno-pic), whose
//   program-counter thunk would be a call out of the copy. References to
//   static data are DS offsets and stay right, since DS is the data segment.
//
// What the emulated PC does (machine/emulated/interrupt_handler.cpp): the
// room is at the top of the static-data area below the heap; a host handler
// at the entry calls the routine with the state and the data segment's base.
#pragma once
#include <cstdint>

#include "machine/types.h"

namespace machine {

// The largest state a placed handler may keep behind its code.
constexpr uint16_t PLACED_STATE_MAX_BYTES = 16;

// The handler's routine, run inside the interrupt. state points at the state
// behind the copy; a data-segment offset o is the address data_segment_base + o.
using PlacedRoutine = void (*)(void* state, uintptr_t data_segment_base);

struct PlacedHandler {
    FarPtr entry;  // the copy's entry, for the interrupt vector
    void* state;   // state_bytes right behind the copy, in the data segment
};

// Places the routine's code in the data segment with state_bytes (at most
// PLACED_STATE_MAX_BYTES, contents undefined) right behind it. One handler is
// placed at a time; placing again puts the new one in the same room. The
// vector is not touched.
PlacedHandler place_interrupt_handler(PlacedRoutine routine, uint16_t state_bytes);

}  // namespace machine

// Marks the routine of a placed handler: its code goes into the section that
// the real PC copies, and it does without the stack check. Every helper it
// uses must be inlined into it.
#define PLACED_HANDLER_SECTION ".text.placed_handler"
#define PLACED_HANDLER_CODE \
    gnu::section(PLACED_HANDLER_SECTION), gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)
