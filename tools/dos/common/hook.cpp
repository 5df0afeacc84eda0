// Hooking an interrupt for a resident tool: a member of its own in the tools'
// library, so that only resident tools link the interrupt entry.
#include "machine/dos.h"
#include "machine/dos/interrupt.h"
#include "tools/dos/common/tool.h"

extern "C" {
extern char tool_interrupt_entry[];
extern machine::FarPtr tool_previous_handler;
}

namespace tool {

void hook_interrupt(uint8_t interrupt_number) {
    tool_previous_handler = machine::dos_get_vector(interrupt_number);
    machine::dos_set_vector(interrupt_number, {machine::dos::offset_of(tool_interrupt_entry), machine::dos::data_segment()});
}

}  // namespace tool
