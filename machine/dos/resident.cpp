// The resident part of a program on the real PC (quillix.ld places it):
// its bounds come from the linker, its interrupt 17h entry is
// resident_entry.S, and the stay-resident exit is a far jump.
#include "machine/resident.h"

#include "machine/dos/interrupt.h"

extern "C" {
extern char __resident_start[];
extern char __resident_end[];
extern char resident_printer_entry[];
extern machine::PrinterHandler resident_printer_handler;
}

namespace machine {

// filter_block() asks for the layout from the resident part, so this stays
// there too.
[[gnu::section(".resident.text")]] ResidentLayout resident_layout() {
    return {dos::offset_of(__resident_start), dos::offset_of(resident_printer_entry), dos::offset_of(__resident_end)};
}

FarPtr printer_handler_entry(PrinterHandler handler) {
    resident_printer_handler = handler;
    ResidentLayout layout = resident_layout();
    return {static_cast<uint16_t>(layout.entry - layout.start),
            static_cast<uint16_t>(dos::data_segment() + layout.start / 16)};
}

void far_jump(FarPtr target, uint16_t dx) {
    asm volatile("pushw %w0\n\tpushw %w1\n\tlretw" : : "r"(target.segment), "r"(target.offset), "d"(dx));
    __builtin_unreachable();
}

}  // namespace machine
