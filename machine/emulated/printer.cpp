// The BIOS printer service of the emulated PC and calls into the interrupt
// 17h chain.
//
// Printer services in the chain are PrinterEntry records, callable as host
// handlers (through Registers) and straight from printer_call: a pipeline
// that prints megabytes through a resident filter pays one plain call per
// link instead of a handler lookup and a register record.
#include "machine/emulated/pc.h"
#include "machine/printer.h"

namespace emulated {

namespace {

// Where the PC BIOS keeps its printer service.
constexpr machine::FarPtr BIOS_PRINTER_ENTRY{0xEFD2, 0xF000};
constexpr uint8_t READY = machine::PRINTER_NOT_BUSY | machine::PRINTER_SELECTED;

// Print, initialise (1) and status all answer a ready printer.
uint8_t bios_printer(uint8_t function, uint8_t character, uint16_t printer) {
    // The BIOS returns at once, registers unchanged, for a printer it does
    // not have or a function it does not know.
    if (printer >= PRINTER_COUNT || function > machine::PRINTER_STATUS) return function;
    if (function == machine::PRINT_CHARACTER) {
        current_pc().printer_output(printer).push_back(static_cast<char>(character));
    }
    return READY;
}

}  // namespace

// A run of characters for the BIOS's service can go to its output at once.
bool is_bios_printer(const EmulatedPc& pc, machine::FarPtr handler, uint16_t printer) {
    const PrinterEntry* entry = pc.printer_entry_at(handler);
    return printer < PRINTER_COUNT && entry != nullptr && entry->handler == bios_printer;
}

void install_bios_printer(EmulatedPc& pc) {
    pc.install_printer_entry(BIOS_PRINTER_ENTRY, PrinterEntry{bios_printer, 0});
    pc.set_vector(machine::PRINTER_INTERRUPT, BIOS_PRINTER_ENTRY);
}

namespace {

uint8_t call_printer(EmulatedPc& pc, machine::FarPtr handler, uint8_t function, uint8_t character,
                     uint16_t printer) {
    if (const PrinterEntry* entry = pc.printer_entry_at(handler)) {
        return pc.call_printer_entry(*entry, function, character, printer);
    }
    Registers regs;
    regs.ax = static_cast<uint16_t>(function << 8 | character);
    regs.dx = printer;
    pc.call_far(handler, regs);
    return regs.ah();
}

}  // namespace

uint8_t printer_interrupt(EmulatedPc& pc, uint8_t function, uint8_t character, uint16_t printer) {
    return call_printer(pc, pc.vector(machine::PRINTER_INTERRUPT), function, character, printer);
}

}  // namespace emulated

namespace machine {

uint8_t printer_call(FarPtr handler, uint8_t function, uint8_t character, uint16_t printer) {
    return emulated::call_printer(emulated::current_pc(), handler, function, character, printer);
}

// The BIOS service answers every character alike, so a run for it is
// printed in one go.
uint8_t printer_send(FarPtr handler, const uint8_t* characters, uint16_t count, uint16_t printer,
                     uint8_t status) {
    auto& pc = emulated::current_pc();
    if (count > 0 && emulated::is_bios_printer(pc, handler, printer)) {
        pc.printer_output(printer).append(reinterpret_cast<const char*>(characters), count);
        return emulated::READY;
    }
    for (uint16_t i = 0; i < count; i++) {
        status = emulated::call_printer(pc, handler, PRINT_CHARACTER, characters[i], printer);
    }
    return status;
}

uint8_t printer_repeat(FarPtr handler, uint8_t character, uint16_t count, uint16_t printer, uint8_t status) {
    auto& pc = emulated::current_pc();
    if (count > 0 && emulated::is_bios_printer(pc, handler, printer)) {
        pc.printer_output(printer).append(count, static_cast<char>(character));
        return emulated::READY;
    }
    for (uint16_t i = 0; i < count; i++) {
        status = emulated::call_printer(pc, handler, PRINT_CHARACTER, character, printer);
    }
    return status;
}

}  // namespace machine
