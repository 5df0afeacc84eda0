// PRNSEND: "PRNSEND D:\NAME.TXT" prints the file's bytes, one by one, through
// the BIOS printer service (interrupt 17h, function 00h, printer 0), as a
// program that prints would.
#include "machine/dos/interrupt.h"
#include "tools/dos/common/tool.h"

namespace {

uint8_t buffer[512];

void print_byte(uint8_t byte) {
    machine::dos::Registers r;
    r.ax = byte;
    r.dx = 0;
    machine::dos::call_interrupt<0x17>(r);
}

}  // namespace

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    if (arguments.count != 1) tool::fail("usage: PRNSEND D:\\NAME.TXT");
    int16_t handle = tool::file_open(arguments.words[0]);
    if (handle < 0) tool::fail("PRNSEND: the file cannot be opened");
    for (int16_t n; (n = tool::file_read(handle, buffer, sizeof buffer)) > 0;) {
        for (int16_t i = 0; i < n; i++) print_byte(buffer[i]);
    }
    tool::file_close(handle);
    return 0;
}
