// A hostile tester's checks of what the terminal frame sends for the cells'
// own characters: nothing but well-formed UTF-8 of printable characters, and
// widths the terminal agrees with (the C library's wcwidth in a UTF-8
// locale, which is what tmux and most terminals count by), so that the
// columns after such a character stay where the screen has them.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "host/terminal/cp437.h"
#include "host/terminal/terminal_frame.h"
#include "machine/emulated/cell_characters.h"

namespace {

host::TerminalControls plain_controls() {
    host::TerminalControls c;
    c.move = "\x1b[%i%p1%d;%p2%dH";
    c.clear = "\x1b[H\x1b[2J";
    c.hide_cursor = "\x1b[?25l";
    c.show_cursor = "\x1b[?25h";
    c.unicode = true;
    for (int look = 0; look < host::LOOKS; look++) c.looks[look] = "\x1b[0m";
    for (int b = 0; b < 256; b++) host::append_utf8(c.glyphs[b], host::cp437_glyph(static_cast<uint8_t>(b)));
    return c;
}

// Whether the bytes are well-formed UTF-8 of scalar values (no surrogate, no
// overlong form, nothing past U+10FFFF).
bool well_formed(const std::string& s, std::string& why) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<uint8_t>(s[i]);
        size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            why = "bad lead byte at " + std::to_string(i);
            return false;
        }
        char32_t point = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; k++) {
            auto b = static_cast<uint8_t>(s[i + k]);
            if ((b & 0xC0) != 0x80) {
                why = "bad continuation at " + std::to_string(i + k);
                return false;
            }
            point = point << 6 | (b & 0x3F);
        }
        if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            char b[64];
            std::snprintf(b, sizeof b, "U+%X at %zu", static_cast<unsigned>(point), i);
            why = b;
            return false;
        }
        i += n;
    }
    return true;
}

// One cell holding CHARACTER_CELL with the character beside it (the UTF-8
// view stores any decoded value its four-byte form reaches: F4h 90h 80h 80h
// and above give values past U+10FFFF).
std::string frame_of(char32_t character) {
    host::TerminalFrame frame(plain_controls());
    std::vector<uint8_t> cells(25 * 80 * 2, 0x07);
    for (size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ';
    std::vector<uint32_t> characters(25 * 80, 0);
    cells[0] = machine::CHARACTER_CELL;
    characters[0] = character;
    host::PageView page{cells.data(), 25, 0, 0, 0x2000, 80, characters.data()};
    return frame.frame(page, 25, 80);
}

TEST(HostileFrame, ACellCharacterPastUnicodeGoesOutAsWellFormedText) {
    for (char32_t c : {char32_t{0x110001}, char32_t{0x120000}, char32_t{0x13FFFF}, char32_t{0x1FFFFF}}) {
        std::string why;
        EXPECT_TRUE(well_formed(frame_of(c), why)) << std::hex << "U+" << static_cast<unsigned>(c) << ": " << why;
    }
}

TEST(HostileFrame, NoncharactersAndFormatCharactersDoNotGoOutAsThemselves) {
    // Characters that a terminal takes as no character or as a line's end,
    // or that reorder what follows them on the terminal's line.
    for (char32_t c : {char32_t{0xFFFE}, char32_t{0xFFFF}, char32_t{0x2028}, char32_t{0x2029}, char32_t{0x061C},
                       char32_t{0x2066}, char32_t{0x2067}, char32_t{0x2068}, char32_t{0x2069}, char32_t{0xFFF9}}) {
        std::string out = frame_of(c);
        std::string own;
        host::append_utf8(own, c);
        EXPECT_EQ(out.find(own), std::string::npos) << std::hex << "U+" << static_cast<unsigned>(c) << " went out as itself";
    }
}

// The widths the screen gives characters against the C library's: each
// range where they differ, as "U+first-U+last screen N terminal M".
TEST(HostileFrame, TheScreensWidthsAreTheTerminals) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    std::string differences;
    int ranges = 0;
    char32_t first = 0;
    int first_ours = 0, first_theirs = 0;
    bool open = false;
    auto close = [&](char32_t last) {
        if (!open) return;
        open = false;
        if (++ranges > 400) return;
        char b[96];
        std::snprintf(b, sizeof b, "U+%04X-U+%04X screen %d terminal %d\n", static_cast<unsigned>(first),
                      static_cast<unsigned>(last), first_ours, first_theirs);
        differences += b;
    };
    for (char32_t c = 0xA0; c <= 0x10FFFF; c++) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        int theirs = wcwidth(static_cast<wchar_t>(c));
        if (theirs < 0) {
            // Unassigned or a control to the C library: not compared.
            close(c - 1);
            continue;
        }
        int ours = emulated::character_cells(c);
        bool differ = ours != theirs;
        if (differ && open && ours == first_ours && theirs == first_theirs) continue;
        close(c - 1);
        if (differ) {
            open = true;
            first = c;
            first_ours = ours;
            first_theirs = theirs;
        }
    }
    close(0x10FFFF);
    EXPECT_EQ(ranges, 0) << ranges << " ranges differ, the first 400:\n" << differences;
}

}  // namespace
