// The keys by name: every key that kz reads or that its tests type has its
// one name here (the keys that kz gives no command still reach it, and
// must be refused).
//
// get_key gives a character code, or 0 for an extended key and then its scan
// code; the BIOS keyboard service delivers both in one key word, the scan
// code in the high byte and the character code in the low byte.
#pragma once
#include <cstdint>

#include "machine/keyboard.h"

namespace kz {

// Scan codes of the extended keys: get_key gives 0, then one of these.
constexpr uint8_t SCAN_F1 = 0x3B;
constexpr uint8_t SCAN_F2 = 0x3C;
constexpr uint8_t SCAN_F3 = 0x3D;
constexpr uint8_t SCAN_F4 = 0x3E;
constexpr uint8_t SCAN_F5 = 0x3F;  // cancels every prompt and question
constexpr uint8_t SCAN_F6 = 0x40;
constexpr uint8_t SCAN_F7 = 0x41;
constexpr uint8_t SCAN_F8 = 0x42;
constexpr uint8_t SCAN_F9 = 0x43;
constexpr uint8_t SCAN_F10 = 0x44;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_PAGE_UP = 0x49;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_PAGE_DOWN = 0x51;
constexpr uint8_t SCAN_INSERT = 0x52;
constexpr uint8_t SCAN_DELETE = 0x53;
constexpr uint8_t SCAN_ALT_F10 = 0x71;
// A character typed in a terminal that code page 437 has not.
constexpr uint8_t SCAN_FOREIGN_CHARACTER = machine::FOREIGN_CHARACTER_SCAN_CODE;

// Character codes of the keys that type a control character, and those
// keys' scan codes.
constexpr uint8_t KEY_BACKSPACE = 0x08;
constexpr uint8_t KEY_TAB = 0x09;
constexpr uint8_t KEY_ENTER = 0x0D;
constexpr uint8_t KEY_ESC = 0x1B;
constexpr uint8_t SCAN_ESC = 0x01;
constexpr uint8_t SCAN_BACKSPACE = 0x0E;
constexpr uint8_t SCAN_TAB = 0x0F;
constexpr uint8_t SCAN_ENTER = 0x1C;

// The key word of a key: an extended key's has character code 0.
constexpr uint16_t key_word(uint8_t scan_code, uint8_t character = 0) {
    return static_cast<uint16_t>(scan_code << 8 | character);
}

// Ctrl+Break puts this word in the BIOS buffer; it is no key of its own.
constexpr uint16_t BREAK_KEY_WORD = key_word(0, 0);

}  // namespace kz
