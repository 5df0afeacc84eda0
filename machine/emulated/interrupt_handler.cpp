// Placed interrupt handlers on the emulated PC.
//
// The room lies at the top of the static-data area, just below the heap,
// where the real PC's copy would lie among the static data. The code there is
// notional: a host handler at the entry runs the routine. The state is real
// memory of the data segment, so a test reads it as the program leaves it.
#include "machine/interrupt_handler.h"

#include "machine/memory.h"
#include "machine/emulated/pc.h"

namespace {

// Room kept for the copy's code, about what the real PC's copy takes.
constexpr uint16_t PLACED_CODE_BYTES = 0x100;
constexpr uint16_t PLACED_ROOM_BYTES = PLACED_CODE_BYTES + machine::PLACED_STATE_MAX_BYTES;
constexpr uint16_t PARAGRAPH_MASK = 0xFFF0;

uint16_t placed_code_offset(const machine::ProgramFrame& frame) {
    return static_cast<uint16_t>((frame.static_end - PLACED_ROOM_BYTES) & PARAGRAPH_MASK);
}

}  // namespace

namespace emulated {

uint16_t placed_state_offset(const machine::ProgramFrame& frame) {
    return static_cast<uint16_t>(placed_code_offset(frame) + PLACED_CODE_BYTES);
}

}  // namespace emulated

namespace machine {

PlacedHandler place_interrupt_handler(PlacedRoutine routine, uint16_t state_bytes) {
    auto& pc = emulated::current_pc();
    ProgramFrame frame = pc.state().frame;
    if (state_bytes > PLACED_STATE_MAX_BYTES || frame.static_end < PLACED_ROOM_BYTES) {
        pc.crash("no room for an interrupt handler in the data segment");
    }
    FarPtr entry{placed_code_offset(frame), frame.data_segment};
    void* state = near_pointer(emulated::placed_state_offset(frame));
    auto base = reinterpret_cast<uintptr_t>(near_pointer(0));
    pc.install_host_handler(entry, [routine, state, base](emulated::Registers&) { routine(state, base); });
    return {entry, state};
}

}  // namespace machine
