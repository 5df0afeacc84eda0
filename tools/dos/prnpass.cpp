// PRNPASS: a resident program that hooks the printer service (interrupt 17h)
// over whatever handler is there and passes every request on unchanged, as
// another resident program that watches the printer would.
#include "tools/dos/common/tool.h"

extern "C" bool tool_interrupt(tool::InterruptFrame*) { return true; }

extern "C" int program_main() {
    tool::hook_interrupt(0x17);
    tool::stay_resident(tool::program_paragraphs());
}
