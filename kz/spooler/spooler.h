// The print spooler: a user-timer-tick handler that feeds the parallel port
// from memory, installed while kz runs and removed on every way out.
//
// On every tick the handler sends up to SPOOL_BYTES_PER_TICK bytes of the
// pending block to the printer at 3BCh, each followed by a strobe pulse and a
// counted delay. It pauses, losing nothing, while the printer is busy or out
// of paper; paper end also sets the error flag, which only the program
// clears. The tick is not passed on to the handler that was there before.
//
// The handler runs from a copy of its code in the data segment with its state
// right behind it (machine/interrupt_handler.h), so spooler_tick is a leaf:
// it calls nothing but the port accesses and keeps to its state and the bytes
// it sends. Nothing here checks the stack, since the handler cannot.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kz {

constexpr uint16_t SPOOL_BYTES_PER_TICK = 16;
constexpr uint16_t SPOOL_PAPER_END = 0xFFFF;  // the error flag once paper ran out

// Shared between the tick handler and the program; each field is one 16-bit
// store, which the interrupt cannot split.
struct [[gnu::packed]] SpoolerState {
    uint16_t pending_count;  // bytes still to send; 0: idle
    uint16_t error_flag;     // SPOOL_PAPER_END once the printer reported paper end, else 0
    uint16_t read_pointer;   // data-segment offset of the next byte to send
};
static_assert(sizeof(SpoolerState) == 6);
static_assert(offsetof(SpoolerState, pending_count) == 0);
static_assert(offsetof(SpoolerState, error_flag) == 2);
static_assert(offsetof(SpoolerState, read_pointer) == 4);

// Places the handler with a zero state, keeps the interrupt 1Ch vector and
// the IRQ 7 mask bit, points the vector at the handler and unmasks IRQ 7.
void install_spooler();
// Puts the interrupt 1Ch vector and the IRQ 7 mask bit back as they were;
// does nothing when the spooler is not installed.
void remove_spooler();
// The interrupt 1Ch handler's routine: state is the SpoolerState behind the
// copy, and a data-segment offset o lies at data_segment_base + o.
void spooler_tick(void* state, uintptr_t data_segment_base);

// Queues a block of the data segment for printing, the read pointer first and
// the count after it. Returns 0 and changes nothing while a block is still
// pending or the spooler is not installed, 1 otherwise.
int spool_block(const void* block, uint16_t bytes);
// Bytes of the queued block not yet sent.
uint16_t spool_pending();
// The error flag: SPOOL_PAPER_END once paper ran out, else 0.
uint16_t spool_error();

}  // namespace kz
