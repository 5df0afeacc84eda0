// Keys of the terminal as the PC's keyboard gives them: BIOS key words, the
// scan code in the high byte and the character code in the low byte.
#pragma once
#include <cstdint>
#include <string>

namespace host {

// What the terminal's key reader gave: a character, or a key code of the
// curses library (KEY_F(1), KEY_DOWN, ...).
struct TerminalKey {
    bool is_key_code;  // true: code is a curses key code
    uint32_t code;     // a Unicode character, or the key code
};

// The key code the key reader gives for the start of a mouse report
// ("ESC [ <", xterm's SGR form), whose rest the reader then takes.
constexpr uint32_t MOUSE_REPORT_KEY = 0x1000;

// A mouse report: "b;x;y" and the final M (press) or m (release), as they
// follow "ESC [ <". The button number's low bits name the button, 64 marks
// the wheel; the modifier bits (4, 8, 16) are ignored and motion (32) is
// no press.
struct MouseReport {
    enum class Kind : uint8_t { Press, Release, WheelUp, WheelDown, Other };
    Kind kind;
    uint8_t button;  // 0 left, 1 middle, 2 right
    int row;         // from 0
    int column;      // from 0
};

// The report of the bytes; false where they are no report.
bool parse_mouse_report(const std::string& body, MouseReport* report);

// The key word for the key: a character of code page 437 as its byte, one
// outside it as the word of FOREIGN_CHARACTER_SCAN_CODE (machine/keyboard.h);
// 0 for a key code the PC does not know.
uint16_t key_word_of(TerminalKey key);

}  // namespace host
