// ENDKZ: a resident program in front of the keyboard service (interrupt
// 16h) that ends the program asking for a key through DOS (function 4Ch,
// exit status 7) when the key waiting is Alt-F8 (key word 6F00h), as a
// program that ends the one in front of it from inside one of its calls
// would. The key is taken first, so that nothing after sees it; from then on
// every call is passed on.
#include "tools/dos/common/tool.h"

extern machine::FarPtr tool_previous_handler;

namespace {

constexpr uint16_t END_KEY = 0x6F00;
constexpr uint8_t END_STATUS = 7;

// A keyboard service of the handler before this one, called as an
// interrupt would call it: AX in and out, and whether the zero flag came
// back set (for a peek: no key waits).
bool previous_service(uint16_t* ax) {
    uint8_t zero = 0;
    asm volatile("pushfw\n\tlcallw *%[previous]\n\tsetz %[zero]"
                 : "+a"(*ax), [zero] "=m"(zero)
                 : [previous] "m"(tool_previous_handler)
                 : "bx", "cx", "dx", "si", "di", "cc", "memory");
    return zero != 0;
}

bool end_key_waits() {
    uint16_t ax = 0x0100;
    bool none = previous_service(&ax);
    return !none && ax == END_KEY;
}

}  // namespace

extern "C" bool tool_interrupt(tool::InterruptFrame* frame) {
    uint8_t function = tool::ah_of(*frame);
    if (function != 0x00 && function != 0x10) return true;
    if (!end_key_waits()) return true;
    uint16_t take = 0x0000;
    previous_service(&take);
    asm volatile("int $0x21" : : "a"(0x4C00 | END_STATUS) : "memory");
    return true;
}

extern "C" int program_main() {
    tool::hook_interrupt(0x16);
    tool::stay_resident(tool::program_paragraphs());
}
