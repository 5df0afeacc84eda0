// The side table of the cells' characters, and the widths the terminal
// gives characters: the C library's wcwidth in its own UTF-8 locale (not
// the user's, which a test or a pipeline need not have), which is what
// terminals count by.
#include "machine/emulated/cell_characters.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cstring>

#include "machine/home.h"
#include "machine/video.h"

namespace emulated {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Characters that a terminal takes as no character to show: the controls of
// the direction of text (the isolates and embeddings reorder the rest of the
// terminal's line), the line and paragraph separators (a line's end to some)
// and the interlinear annotation marks.
constexpr Range NOT_SHOWN[] = {
    {0x061C, 0x061C}, {0x200E, 0x200F}, {0x2028, 0x202E}, {0x2066, 0x2069}, {0xFFF9, 0xFFFB},
};

bool reorders_or_ends_line(char32_t c) {
    for (const Range& r : NOT_SHOWN) {
        if (c >= r.first && c <= r.last) return true;
    }
    return false;
}

// The C library's UTF-8 locale, whatever the user's locale is.
locale_t utf8_locale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// The C library's width of the character in its UTF-8 locale: -1 for one it
// does not know (unassigned, a control), and for every one without that
// locale.
int library_width(char32_t c) {
    locale_t locale = utf8_locale();
    if (locale == static_cast<locale_t>(nullptr)) return -1;
    locale_t before = uselocale(locale);
    int width = wcwidth(static_cast<wchar_t>(c));
    uselocale(before);
    return width;
}

}  // namespace

int character_cells(char32_t c) {
    int width = library_width(c);
    return width < 0 ? 1 : width;
}

bool shown_as_itself(char32_t c) {
    if (c < 0xA0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    // Noncharacters: the last two of every plane, FDD0h to FDEFh.
    if ((c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF)) return false;
    return !reorders_or_ends_line(c) && library_width(c) >= 0;
}

void cells_written(EmulatedPc& pc, uint32_t first, uint32_t count) {
    constexpr uint32_t CELLS = TEXT_MEMORY_BYTES / 2;
    if (first >= CELLS) return;
    if (count > CELLS - first) count = CELLS - first;
    std::fill_n(pc.state().cell_characters + first, count, 0u);
}

void scroll_cell_characters(EmulatedPc& pc, int lines, int top, int left, int bottom, int right, bool up) {
    uint32_t* table = pc.state().cell_characters;
    const int columns = pc.screen_columns();
    size_t span = static_cast<size_t>(right - left + 1) * sizeof table[0];
    for (int k = 0; k + lines <= bottom - top; k++) {
        int row = up ? top + k : bottom - k;
        int from = up ? row + lines : row - lines;
        std::memmove(table + row * columns + left, table + from * columns + left, span);
    }
}

void shown_characters(EmulatedPc& pc, std::vector<uint32_t>& out) {
    const size_t cells = static_cast<size_t>(pc.screen_rows()) * pc.screen_columns();
    const uint8_t* page = pc.text_page();
    const uint32_t* table = pc.state().cell_characters;
    out.assign(cells, 0);
    for (size_t i = 0; i < cells; i++) {
        if (page[i * 2] == machine::CHARACTER_CELL && table[i] != CELL_TAIL) out[i] = table[i];
        if (page[i * 2] == machine::CHARACTER_TAIL && table[i] == CELL_TAIL) out[i] = CELL_TAIL;
    }
}

}  // namespace emulated

namespace machine {

void video_show_character(uint32_t code_point) {
    auto& pc = emulated::current_pc();
    uint32_t cell = pc.state().cursor_row * pc.screen_columns() + pc.state().cursor_column;
    if (cell < emulated::TEXT_MEMORY_BYTES / 2) pc.state().cell_characters[cell] = code_point;
}

uint16_t terminal_character_cells(uint32_t code_point) {
    return static_cast<uint16_t>(emulated::character_cells(static_cast<char32_t>(code_point)));
}

}  // namespace machine
