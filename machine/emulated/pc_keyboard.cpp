// The emulated PC's key queue and timer tick.
#include "machine/emulated/pc.h"

namespace emulated {

void PcKeyboard::push_key(uint16_t key_word) {
    KeyQueue& q = state_->keys;
    if (q.tail - q.head >= KEY_QUEUE_WORDS) return;  // full: the key is lost, as on a PC
    q.words[q.tail % KEY_QUEUE_WORDS] = key_word;
    q.tail++;
}

uint16_t PcKeyboard::peek_key() const {
    const KeyQueue& q = state_->keys;
    return q.words[q.head % KEY_QUEUE_WORDS];
}

uint16_t PcKeyboard::take_key() {
    uint16_t word = peek_key();
    state_->keys.head++;
    return word;
}

void PcKeyboard::tick() {
    state_->ticks = (state_->ticks + 1) % TICKS_PER_DAY;
    state_->ticks_elapsed++;
    if (state_->interrupts_disabled) return;
    Registers regs;
    whole().call_interrupt(0x1C, regs);
}

}  // namespace emulated
