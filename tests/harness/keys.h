// Key words as the BIOS keyboard service delivers them: the scan code in the
// high byte, the character code in the low byte. The codes are kz's own
// names for its keys.
#pragma once
#include <cstdint>

#include "kz/screen/key_codes.h"
#include "machine/emulated/key_words.h"

namespace harness {

enum class Key : uint16_t {
    F1 = kz::key_word(kz::SCAN_F1),
    F2 = kz::key_word(kz::SCAN_F2),
    F3 = kz::key_word(kz::SCAN_F3),
    F4 = kz::key_word(kz::SCAN_F4),
    F5 = kz::key_word(kz::SCAN_F5),
    F7 = kz::key_word(kz::SCAN_F7),
    Home = kz::key_word(kz::SCAN_HOME),
    Up = kz::key_word(kz::SCAN_UP),
    PgUp = kz::key_word(kz::SCAN_PAGE_UP),
    Left = kz::key_word(kz::SCAN_LEFT),
    Right = kz::key_word(kz::SCAN_RIGHT),
    End = kz::key_word(kz::SCAN_END),
    Down = kz::key_word(kz::SCAN_DOWN),
    PgDn = kz::key_word(kz::SCAN_PAGE_DOWN),
    Insert = kz::key_word(kz::SCAN_INSERT),
    AltF10 = kz::key_word(kz::SCAN_ALT_F10),
    Enter = kz::key_word(kz::SCAN_ENTER, kz::KEY_ENTER),
    Esc = kz::key_word(kz::SCAN_ESC, kz::KEY_ESC),
    Backspace = kz::key_word(kz::SCAN_BACKSPACE, kz::KEY_BACKSPACE),
    Tab = kz::key_word(kz::SCAN_TAB, kz::KEY_TAB),
};

using emulated::key_word_for;

}  // namespace harness
