#include "kz/spooler/spooler.h"

#include "machine/dos.h"
#include "machine/interrupt_handler.h"
#include "machine/memory.h"
#include "machine/ports.h"

namespace kz {

namespace {

constexpr uint8_t USER_TIMER_TICK = 0x1C;
constexpr uint16_t PIC_MASK_PORT = 0x21;
constexpr uint8_t IRQ7_MASK_BIT = 0x80;

// The printer port of the monochrome display and printer adapter; the BIOS
// table of printer ports is not consulted.
constexpr uint16_t PRINTER_DATA = 0x3BC;
constexpr uint16_t PRINTER_STATUS = 0x3BD;
constexpr uint16_t PRINTER_CONTROL = 0x3BE;
constexpr uint8_t STATUS_PAPER_END = 0x20;
constexpr uint8_t STATUS_NOT_BUSY = 0x80;
// Printer selected and not initialising, with and without the strobe; the
// interrupt-enable bit (10h) stays off.
constexpr uint8_t CONTROL_STROBE_ON = 0x0D;
constexpr uint8_t CONTROL_STROBE_OFF = 0x0C;
constexpr uint16_t STROBE_DELAY_TURNS = 256;

// The state behind the handler's copy; null while the spooler is not installed.
volatile SpoolerState* spooler;
machine::FarPtr kept_tick_vector;
uint8_t kept_irq7_bit;

// Sets bit 7 of the interrupt controller's mask to bit, keeping the others.
// Interrupts are off between the read and the write, so that no handler's
// change of the mask in between is lost.
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void write_irq7_mask_bit(uint8_t bit) {
    machine::interrupts_off();
    uint8_t mask = machine::port_in(PIC_MASK_PORT);
    machine::port_out(PIC_MASK_PORT, static_cast<uint8_t>((mask & ~IRQ7_MASK_BIT) | bit));
    machine::interrupts_on();
}

}  // namespace

[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void install_spooler() {
    machine::PlacedHandler placed = machine::place_interrupt_handler(spooler_tick, sizeof(SpoolerState));
    spooler = static_cast<SpoolerState*>(placed.state);
    spooler->pending_count = 0;
    spooler->error_flag = 0;
    spooler->read_pointer = 0;
    kept_tick_vector = machine::dos_get_vector(USER_TIMER_TICK);
    kept_irq7_bit = machine::port_in(PIC_MASK_PORT) & IRQ7_MASK_BIT;
    machine::dos_set_vector(USER_TIMER_TICK, placed.entry);
    write_irq7_mask_bit(0);
}

[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void remove_spooler() {
    if (spooler == nullptr) return;
    machine::dos_set_vector(USER_TIMER_TICK, kept_tick_vector);
    write_irq7_mask_bit(kept_irq7_bit);
    spooler = nullptr;
}

// Runs inside the timer interrupt from the copy in the data segment: no call
// but the port accesses, and the delay counter is volatile so that the loop
// stays a counted one.
[[PLACED_HANDLER_CODE]] void spooler_tick(void* placed_state, uintptr_t data_segment_base) {
    auto* state = static_cast<SpoolerState*>(placed_state);
    for (uint16_t allowance = SPOOL_BYTES_PER_TICK; allowance > 0 && state->pending_count > 0; allowance--) {
        uint8_t status = machine::port_in(PRINTER_STATUS);
        if ((status & STATUS_PAPER_END) != 0) {
            state->error_flag = SPOOL_PAPER_END;
            return;
        }
        if ((status & STATUS_NOT_BUSY) == 0) return;
        auto byte = *reinterpret_cast<const uint8_t*>(data_segment_base + state->read_pointer);
        state->read_pointer++;
        machine::port_out(PRINTER_DATA, byte);
        machine::port_out(PRINTER_CONTROL, CONTROL_STROBE_ON);
        machine::port_out(PRINTER_CONTROL, CONTROL_STROBE_OFF);
        volatile uint16_t turns = STROBE_DELAY_TURNS;
        while (turns != 0) turns = static_cast<uint16_t>(turns - 1);
        state->pending_count--;
    }
}

[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] int spool_block(const void* block, uint16_t bytes) {
    if (spooler == nullptr || spooler->pending_count != 0) return 0;
    spooler->read_pointer = machine::near_offset(block);
    spooler->pending_count = bytes;
    return 1;
}

[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] uint16_t spool_pending() { return spooler == nullptr ? 0 : spooler->pending_count; }

[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] uint16_t spool_error() { return spooler == nullptr ? 0 : spooler->error_flag; }

}  // namespace kz
