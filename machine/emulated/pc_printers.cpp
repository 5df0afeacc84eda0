// The emulated PC's printer entries and the resident module service.
#include "machine/emulated/pc.h"

namespace emulated {

namespace {

constexpr machine::FarPtr MODULE_SERVICE_ENTRY{0x0000, 0xD000};

}  // namespace

void PcPrinters::install_printer_entry(machine::FarPtr where, PrinterEntry entry) {
    uint32_t address = linear_of(where);
    for (auto& [at, known] : printer_entries_) {
        if (at == address) {
            known = entry;
            address = 0;
        }
    }
    if (address != 0) printer_entries_.emplace_back(address, entry);
    whole().install_host_handler(where, [this, entry](Registers& regs) {
        regs.set_ah(call_printer_entry(entry, regs.ah(), regs.al(), regs.dx));
    });
}

const PrinterEntry* PcPrinters::printer_entry_at(machine::FarPtr where) const {
    uint32_t address = linear_of(where);
    for (const auto& [at, entry] : printer_entries_) {
        if (at == address) return &entry;
    }
    return nullptr;
}

// A resident handler's entry code sets the data segment to its own program's
// and gives the caller's back on the way out.
uint8_t PcPrinters::call_printer_entry(const PrinterEntry& entry, uint8_t function,
                                       uint8_t character, uint16_t printer) {
    uint16_t& data_segment = state_->frame.data_segment;
    uint16_t callers = data_segment;
    if (entry.data_segment != 0) data_segment = entry.data_segment;
    uint8_t status = entry.handler(function, character, printer);
    data_segment = callers;
    return status;
}

void PcPrinters::install_module_service(uint16_t status) {
    whole().install_host_handler(MODULE_SERVICE_ENTRY, [status](Registers& regs) {
        if (regs.ax == 0) regs.bx = status;
    });
    whole().set_vector(0xF3, MODULE_SERVICE_ENTRY);
}

}  // namespace emulated
