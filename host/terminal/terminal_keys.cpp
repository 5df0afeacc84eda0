#include "host/terminal/terminal_keys.h"

#include <curses.h>

#include <cstdio>

#include "host/terminal/cp437.h"
#include "machine/emulated/key_words.h"
#include "machine/keyboard.h"

namespace host {

namespace {

struct KeyCodeWord {
    int key_code;
    uint16_t word;
};

// The extended keys: character code 0 and the scan code of the PC keyboard.
constexpr KeyCodeWord EXTENDED_KEYS[] = {
    {KEY_F(1), 0x3B00},  {KEY_F(2), 0x3C00},  {KEY_F(3), 0x3D00},   {KEY_F(4), 0x3E00},
    {KEY_F(5), 0x3F00},  {KEY_F(6), 0x4000},  {KEY_F(7), 0x4100},   {KEY_F(8), 0x4200},
    {KEY_F(9), 0x4300},  {KEY_F(10), 0x4400}, {KEY_F(11), 0x8500},  {KEY_F(12), 0x8600},
    {KEY_HOME, 0x4700},  {KEY_UP, 0x4800},    {KEY_PPAGE, 0x4900},  {KEY_LEFT, 0x4B00},
    {KEY_RIGHT, 0x4D00}, {KEY_END, 0x4F00},   {KEY_DOWN, 0x5000},   {KEY_NPAGE, 0x5100},
    {KEY_IC, 0x5200},    {KEY_DC, 0x5300},    {KEY_BTAB, 0x0F00},   {KEY_BACKSPACE, 0x0E08},
    {KEY_ENTER, 0x1C0D}, {KEY_A1, 0x4700},    {KEY_A3, 0x4900},     {KEY_C1, 0x4F00},
    {KEY_C3, 0x5100},    {KEY_B2, 0x4C00},
};

// Control characters as the PC gives them with Ctrl held: the letter's scan
// code; Enter, Backspace, Tab and Esc have keys of their own.
uint16_t control_key_word(uint8_t c) {
    switch (c) {
    case '\r':
        return 0x1C0D;
    case '\n':
        return 0x1C0A;  // Ctrl+Enter
    case '\b':
    case 0x7F:
        return 0x0E08;  // terminals send DEL or BS for Backspace
    case '\t':
        return 0x0F09;
    case 0x1B:
        return 0x011B;
    default:
        break;
    }
    if (c >= 1 && c <= 26) {
        uint16_t letter = emulated::key_word_for(static_cast<char>('a' + c - 1));
        return static_cast<uint16_t>((letter & 0xFF00) | c);
    }
    return c;
}

}  // namespace

uint16_t key_word_of(TerminalKey key) {
    if (key.is_key_code) {
        for (const KeyCodeWord& k : EXTENDED_KEYS) {
            if (static_cast<uint32_t>(k.key_code) == key.code) return k.word;
        }
        return 0;
    }
    if (key.code < 0x20 || key.code == 0x7F) return control_key_word(static_cast<uint8_t>(key.code));
    if (key.code < 0x80) return emulated::key_word_for(static_cast<char>(key.code));
    // A character of code page 437 comes as the BIOS gives one typed on the
    // numeric pad with Alt held: its byte, with scan code 0.
    int byte = cp437_byte(static_cast<char32_t>(key.code));
    return byte < 0 ? static_cast<uint16_t>(machine::FOREIGN_CHARACTER_SCAN_CODE << 8) : static_cast<uint16_t>(byte);
}

bool parse_mouse_report(const std::string& body, MouseReport* report) {
    constexpr int WHEEL_BIT = 64, MOTION_BIT = 32, BUTTON_BITS = 3;
    int code = 0, x = 0, y = 0;
    char final = 0;
    if (std::sscanf(body.c_str(), "%d;%d;%d%c", &code, &x, &y, &final) != 4) return false;
    if ((final != 'M' && final != 'm') || x < 1 || y < 1 || code < 0) return false;
    report->row = y - 1;
    report->column = x - 1;
    report->button = static_cast<uint8_t>(code & BUTTON_BITS);
    if ((code & WHEEL_BIT) != 0) {
        bool up = (code & BUTTON_BITS) == 0;
        bool down = (code & BUTTON_BITS) == 1;
        report->kind = up ? MouseReport::Kind::WheelUp : down ? MouseReport::Kind::WheelDown : MouseReport::Kind::Other;
    } else if ((code & MOTION_BIT) != 0 || report->button == BUTTON_BITS) {
        report->kind = MouseReport::Kind::Other;
    } else {
        report->kind = final == 'M' ? MouseReport::Kind::Press : MouseReport::Kind::Release;
    }
    return true;
}

}  // namespace host
