// The current directory of a drive on the real PC (interrupt 21h, functions
// 47h and 3Bh); both report a failure in the carry flag.
#include "machine/directories.h"

#include "machine/dos/interrupt.h"

namespace machine {

using dos::Registers;

uint8_t dos_get_directory(uint8_t drive, char* path) {
    Registers r;
    r.ax = 0x4700;
    r.dx = drive;
    r.si = dos::offset_of(path);
    return dos::call_interrupt_failed<0x21>(r) ? 0xFF : 0x00;
}

uint8_t dos_set_directory(const char* path) {
    Registers r;
    r.ax = 0x3B00;
    r.dx = dos::offset_of(path);
    return dos::call_interrupt_failed<0x21>(r) ? 0xFF : 0x00;
}

}  // namespace machine
