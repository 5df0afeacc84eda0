// The I/O ports of the emulated PC: the interrupt controller's mask register
// and the printer on the parallel port. Other ports read as FFh, as an empty
// bus does, and take writes without effect.
#include "machine/ports.h"
#include "machine/emulated/pc.h"

namespace {

constexpr uint16_t PIC_MASK_PORT = 0x21;
constexpr uint16_t PRINTER_DATA_PORT = 0x3BC;
constexpr uint16_t PRINTER_STATUS_PORT = 0x3BD;
constexpr uint16_t PRINTER_CONTROL_PORT = 0x3BE;

// Status bits 0 to 2 are unused and read set; error (3), select (4) and
// acknowledge (6) read as a selected printer without error or acknowledge.
constexpr uint8_t STATUS_READY = 0xDF;
constexpr uint8_t STATUS_PAPER_END = 0x20;
constexpr uint8_t STATUS_NOT_BUSY = 0x80;
constexpr uint8_t CONTROL_STROBE = 0x01;

emulated::PortDevices& devices() { return emulated::current_pc().state().ports; }

uint8_t printer_status(const emulated::ParallelPrinter& printer) {
    uint8_t status = STATUS_READY;
    if (printer.busy) status &= static_cast<uint8_t>(~STATUS_NOT_BUSY);
    if (printer.paper_end) status |= STATUS_PAPER_END;
    return status;
}

// A printer that is busy or out of paper lets the byte go by.
void take_byte(emulated::ParallelPrinter& printer) {
    if (printer.busy || printer.paper_end) return;
    if (printer.printed_length < emulated::PRINTED_BYTES) printer.printed[printer.printed_length] = printer.data;
    printer.printed_length++;
    if (printer.busy_after_bytes != 0 && --printer.busy_after_bytes == 0) printer.busy = true;
}

void write_control(emulated::ParallelPrinter& printer, uint8_t value) {
    bool strobe_goes_on = (value & CONTROL_STROBE) != 0 && (printer.control & CONTROL_STROBE) == 0;
    printer.control = value;
    printer.control_bits_seen |= value;
    if (!strobe_goes_on) return;
    printer.strobes++;
    take_byte(printer);
}

}  // namespace

namespace machine {

uint8_t port_in(uint16_t port) {
    emulated::PortDevices& d = devices();
    switch (port) {
        case PIC_MASK_PORT: return d.pic_mask;
        case PRINTER_DATA_PORT: return d.printer.data;
        case PRINTER_STATUS_PORT: return printer_status(d.printer);
        case PRINTER_CONTROL_PORT: return d.printer.control;
        default: return 0xFF;
    }
}

void port_out(uint16_t port, uint8_t value) {
    emulated::PortDevices& d = devices();
    switch (port) {
        case PIC_MASK_PORT: d.pic_mask = value; break;
        case PRINTER_DATA_PORT: d.printer.data = value; break;
        case PRINTER_CONTROL_PORT: write_control(d.printer, value); break;
        default: break;
    }
}

void interrupts_off() { emulated::current_pc().state().interrupts_disabled = true; }
void interrupts_on() { emulated::current_pc().state().interrupts_disabled = false; }

}  // namespace machine
