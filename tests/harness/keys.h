// Key words as the BIOS keyboard service delivers them: the scan code in the
// high byte, the character code in the low byte.
#pragma once
#include <cstdint>

#include "machine/emulated/key_words.h"

namespace harness {

enum class Key : uint16_t {
    F1 = 0x3B00,
    F2 = 0x3C00,
    F3 = 0x3D00,
    F4 = 0x3E00,
    F5 = 0x3F00,
    Home = 0x4700,
    Up = 0x4800,
    PgUp = 0x4900,
    Left = 0x4B00,
    Right = 0x4D00,
    End = 0x4F00,
    Down = 0x5000,
    PgDn = 0x5100,
    AltF10 = 0x7100,
    Enter = 0x1C0D,
    Esc = 0x011B,
    Backspace = 0x0E08,
    Tab = 0x0F09,
};

using emulated::key_word_for;

}  // namespace harness
