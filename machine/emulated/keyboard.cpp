// BIOS keyboard and clock services of the emulated PC.
#include "machine/clock.h"
#include "machine/keyboard.h"
#include "machine/emulated/pc.h"

namespace machine {

uint16_t keyboard_read() {
    auto& pc = emulated::current_pc();
    while (!pc.key_waiting()) pc.host().idle(pc);
    return pc.take_key();
}

int keyboard_peek(uint16_t* key_word) {
    auto& pc = emulated::current_pc();
    if (!pc.virtual_clock()) pc.host().poll(pc);
    if (!pc.key_waiting()) return 0;
    *key_word = pc.peek_key();
    return 1;
}

// A program that watches the clock is waiting for it: in virtual time
// each look lets one tick pass, so waits end without real time passing.
// On a real clock each look first brings the PC's count up to the time
// that passed (the host's poll, as at a look at the keys), so that work
// which reads the clock before it looks at a key sees the time go on.
uint32_t clock_ticks() {
    auto& pc = emulated::current_pc();
    if (!pc.virtual_clock()) {
        pc.host().poll(pc);
        return pc.state().ticks;
    }
    uint32_t now = pc.state().ticks;
    pc.tick();
    return now;
}

void idle() {
    auto& pc = emulated::current_pc();
    pc.host().idle(pc);
}

}  // namespace machine
