// How the viewer takes the file's bytes as text. The 8-bit view, where each
// viewing starts, shows every byte as the screen's character set has it
// (code page 437 on a PC: accented letters and box drawing from 80h on).
// In a terminal a file whose first block is UTF-8 with at least one
// character beyond ASCII is shown as its characters instead: one that code
// page 437 has as its byte there, any other as itself, in the cells the
// terminal gives it (machine::CHARACTER_CELL, and CHARACTER_TAIL for the
// right half of a wide one; a combining mark is left out).
// The design's 7-bit view clears bit 7 first, for word-processor files
// that set it on the last letter of a word. One key toggles between the
// file's own view and the 7-bit one.
#pragma once
#include <cstdint>

#include "machine/home.h"

namespace kz {

constexpr char NO_CELL_CHARACTER = '?';  // a sequence cut short

extern bool seven_bit_view;  // bit 7 of every byte is cleared before it is shown
extern bool utf8_text;       // the file is shown as UTF-8 outside the 7-bit view

// The byte as the current view shows it, before tabs and control
// characters are expanded.
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] inline uint8_t shown_byte(uint8_t byte) {
    return seven_bit_view ? static_cast<uint8_t>(byte & 0x7F) : byte;
}

// Whether bytes from 80h are read as UTF-8 now: never on the real PC, which
// leaves the code for it out.
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] inline bool utf8_view() {
    return machine::shown_in_terminal() && utf8_text && !seven_bit_view;
}

// The bytes of the UTF-8 sequence that the lead byte begins: 2 to 4, or 0
// for a byte that begins none (a continuation byte, C0h, C1h, F5h on).
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] inline uint16_t utf8_length(uint8_t lead) {
    if (lead < 0xC2 || lead > 0xF4) return 0;
    return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Sets both views for a new file from its first bytes: the 8-bit view, and
// utf8_text where a terminal shows the screen and the bytes are UTF-8 with
// a character beyond ASCII (a sequence cut at their end counts as whole).
void choose_text_view(const uint8_t* bytes, uint16_t count);

// The other view, and the window drawn again in it.
void toggle_text_view();

}  // namespace kz
