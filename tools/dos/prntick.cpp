// PRNTICK: a resident printer-status watcher: on every timer tick
// (interrupt 1Ch) it asks the printer service (interrupt 17h) for the
// status of printer 0, as a status-line utility would, then passes the tick
// on. A tick that lands inside a printer request enters that service again.
#include "machine/dos/interrupt.h"
#include "tools/dos/common/tool.h"

extern "C" bool tool_interrupt(tool::InterruptFrame*) {
    machine::dos::Registers r;
    r.ax = 0x0200;
    r.dx = 0;
    machine::dos::call_interrupt<0x17>(r);
    return true;
}

extern "C" int program_main() {
    tool::hook_interrupt(0x1C);
    tool::stay_resident(tool::program_paragraphs());
}
