// FASTTICK: "FASTTICK n" (n from 2 to 99) makes the timer tick n times as
// often as the BIOS sets it: channel 0 of the interval timer counts 65536 / n
// (mode 3, square wave) instead of 65536, so that the BIOS tick count, and
// every wait a program measures in it, passes n times as fast. The programs
// that run after it run so until DOSBox ends; a run of kz's tour under it
// plays a pass in seconds instead of minutes.
#include "machine/ports.h"
#include "tools/dos/common/tool.h"

namespace {

constexpr uint16_t TIMER_CONTROL = 0x43;
constexpr uint16_t TIMER_CHANNEL_0 = 0x40;
constexpr uint8_t CHANNEL_0_SQUARE_WAVE = 0x36;  // channel 0, low byte then high, mode 3, binary

}  // namespace

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    uint16_t factor = 0;
    const char* digits = arguments.count == 1 ? arguments.words[0] : "";
    for (const char* p = digits; *p != '\0'; p++) {
        if (*p < '0' || *p > '9' || factor > 9) tool::fail("usage: FASTTICK 2..99");
        factor = static_cast<uint16_t>(factor * 10 + (*p - '0'));
    }
    if (factor < 2) tool::fail("usage: FASTTICK 2..99");
    uint16_t divisor = static_cast<uint16_t>(0x8000u / factor * 2);
    machine::port_out(TIMER_CONTROL, CHANNEL_0_SQUARE_WAVE);
    machine::port_out(TIMER_CHANNEL_0, static_cast<uint8_t>(divisor & 0xFF));
    machine::port_out(TIMER_CHANNEL_0, static_cast<uint8_t>(divisor >> 8));
    return 0;
}
