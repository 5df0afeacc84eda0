// Placed interrupt handlers on the real PC: the entry stub (placed_entry.S)
// and the handler's routines, gathered by the link between __placed_start and
// __placed_end in the code segment, are copied into a room of the data
// segment (__placed_room, sized by the link) with the state right behind.
#include "machine/interrupt_handler.h"

#include "machine/dos/interrupt.h"

extern "C" {
extern char __placed_start[];
extern char __placed_end[];
extern char __placed_room[];
extern char placed_entry[];
extern uint32_t placed_state_offset;
extern uint32_t placed_call_target;
}

namespace machine {

namespace {

// The code segment, where the routine and the stub are linked.
uint16_t code_segment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// Code addresses are offsets from the code segment's start.
uint16_t code_offset(const void* code) { return dos::offset_of(code); }

}  // namespace

PlacedHandler place_interrupt_handler(PlacedRoutine routine, uint16_t state_bytes) {
    (void)state_bytes;  // the room always has PLACED_STATE_MAX_BYTES behind the code
    uint16_t start = code_offset(__placed_start);
    uint16_t code_bytes = static_cast<uint16_t>(code_offset(__placed_end) - start);
    uint16_t room = dos::offset_of(__placed_room);
    dos::far_move(dos::far_address_of(__placed_room), {start, code_segment()}, code_bytes);
    placed_call_target = static_cast<uint16_t>(room + (code_offset(reinterpret_cast<const void*>(routine)) - start));
    placed_state_offset = static_cast<uint16_t>(room + code_bytes);
    FarPtr entry{static_cast<uint16_t>(room + (code_offset(placed_entry) - start)), dos::data_segment()};
    return {entry, __placed_room + code_bytes};
}

}  // namespace machine
