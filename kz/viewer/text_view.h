// How the viewer takes the file's bytes as text. The 8-bit view, where each
// viewing starts, shows every byte as the screen's character set has it
// (code page 437 on a PC: accented letters and box drawing from 80h on);
// the design's 7-bit view clears bit 7 first, for word-processor files
// that set it on the last letter of a word. One key toggles the two.
#pragma once
#include <cstdint>

namespace kz {

extern bool seven_bit_view;  // bit 7 of every byte is cleared before it is shown

// The byte as the current view shows it, before tabs and control
// characters are expanded.
[[gnu::no_instrument_function]] inline uint8_t shown_byte(uint8_t byte) {
    return seven_bit_view ? static_cast<uint8_t>(byte & 0x7F) : byte;
}

// The other view, and the window drawn again in it.
void toggle_text_view();

}  // namespace kz
