// The emulated PC's keyboard and clock: the queue of BIOS key words that
// tests and the terminal type into, and the timer tick with its interrupt 1Ch.
#pragma once
#include <cstdint>

#include "machine/emulated/pc_state.h"

namespace emulated {

class EmulatedPc;

class PcKeyboard {
public:
    explicit PcKeyboard(PcState* state) : state_(state) {}

    void push_key(uint16_t key_word);
    bool key_waiting() const { return state_->keys.head != state_->keys.tail; }
    uint16_t peek_key() const;
    uint16_t take_key();

    // Time: one timer tick, which raises interrupt 1Ch unless interrupts are off.
    void tick();
    void set_ticks(uint32_t ticks_since_midnight) { state_->ticks = ticks_since_midnight % TICKS_PER_DAY; }
    // Virtual time: every idle and every clock read moves the clock on one tick.
    void set_virtual_clock(bool on) { virtual_clock_ = on; }
    bool virtual_clock() const { return virtual_clock_; }

private:
    EmulatedPc& whole();  // the PC this is part of

    PcState* state_;
    bool virtual_clock_ = true;
};

}  // namespace emulated
