#include "machine/emulated/key_words.h"

#include <cstring>
#include <initializer_list>

namespace emulated {

uint16_t key_word_for(char c) {
    static const char* const rows[] = {
        "\x1b" "1234567890-=",  // scan codes 01h to 0Dh
        "qwertyuiop[]",         // 10h to 1Bh
        "asdfghjkl;'`",         // 1Eh to 29h
        "\\zxcvbnm,./",         // 2Bh to 35h
    };
    static const char* const shifted[] = {
        "\x1b" "!@#$%^&*()_+",
        "QWERTYUIOP{}",
        "ASDFGHJKL:\"~",
        "|ZXCVBNM<>?",
    };
    static const uint8_t first_scan[] = {0x01, 0x10, 0x1E, 0x2B};
    auto u = static_cast<uint8_t>(c);
    if (c == '\r') return 0x1C0D;
    if (c == ' ') return 0x3920;
    if (c == '\t') return 0x0F09;
    if (c == '\b') return 0x0E08;
    for (int r = 0; r < 4; r++) {
        for (const char* const* table : {rows, shifted}) {
            const char* p = std::strchr(table[r], c);
            if (p != nullptr && c != '\0') {
                return static_cast<uint16_t>((first_scan[r] + (p - table[r])) << 8 | u);
            }
        }
    }
    return u;  // typed with Alt and the keypad: no scan code
}

}  // namespace emulated
