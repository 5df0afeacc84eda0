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

uint32_t clock_ticks() {
    auto& pc = emulated::current_pc();
    uint32_t now = pc.state().ticks;
    // A program that watches the clock is waiting for it: in virtual time
    // each look lets one tick pass, so waits end without real time passing.
    if (pc.virtual_clock()) pc.tick();
    return now;
}

void idle() {
    auto& pc = emulated::current_pc();
    pc.host().idle(pc);
}

}  // namespace machine
