// Keys of the terminal as the PC's keyboard gives them: BIOS key words, the
// scan code in the high byte and the character code in the low byte.
#pragma once
#include <cstdint>

namespace host {

// What the terminal's key reader gave: a character, or a key code of the
// curses library (KEY_F(1), KEY_DOWN, ...).
struct TerminalKey {
    bool is_key_code;  // true: code is a curses key code
    uint32_t code;     // a Unicode character, or the key code
};

// The key word for the key: a character of code page 437 as its byte, one
// outside it as the word of FOREIGN_CHARACTER_SCAN_CODE (machine/keyboard.h);
// 0 for a key code the PC does not know.
uint16_t key_word_of(TerminalKey key);

}  // namespace host
