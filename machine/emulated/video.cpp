// BIOS video and equipment services of the emulated PC, on the text page in
// its memory: the columns by the rows of its BIOS data area (80 by 25 unless
// the host gives others), two bytes a cell.
#include <cstring>

#include "machine/equipment.h"
#include "machine/home.h"
#include "machine/video.h"
#include "machine/emulated/cell_characters.h"
#include "machine/emulated/cp437.h"
#include "machine/emulated/pc.h"

namespace {

// Writes of the repeat service run on past the visible page, as far as the
// adapter's memory goes (emulated::TEXT_MEMORY_BYTES).
using emulated::TEXT_MEMORY_BYTES;

uint8_t* cell(emulated::EmulatedPc& pc, int row, int column) {
    return pc.text_page() + (row * pc.screen_columns() + column) * 2;
}

// Rows move a row's span at a time: a teletype that writes a long file to
// the console scrolls the whole screen for every line.
void scroll(emulated::EmulatedPc& pc, int lines, uint8_t attribute, int top, int left, int bottom,
            int right, bool up) {
    const int columns = pc.screen_columns();
    if (right >= columns) right = columns - 1;
    if (bottom >= pc.screen_rows()) bottom = pc.screen_rows() - 1;
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    if (lines == 0 || lines > height) lines = height;
    emulated::scroll_cell_characters(pc, lines, top, left, bottom, right, up);
    uint8_t* page = pc.text_page();
    size_t span = static_cast<size_t>(right - left + 1) * 2;
    for (int k = 0; k < height; k++) {
        int row = up ? top + k : bottom - k;
        int from = up ? row + lines : row - lines;
        bool inside = up ? from <= bottom : from >= top;
        uint8_t* to = page + (row * columns + left) * 2;
        if (inside) {
            std::memmove(to, page + (from * columns + left) * 2, span);
            continue;
        }
        for (size_t b = 0; b < span; b += 2) {
            to[b] = ' ';
            to[b + 1] = attribute;
        }
    }
}

}  // namespace

namespace machine {

void video_set_cursor(uint8_t row, uint8_t column) {
    auto& s = emulated::current_pc().state();
    s.cursor_row = row;
    s.cursor_column = column;
}

void video_get_cursor(uint8_t* row, uint8_t* column) {
    auto& s = emulated::current_pc().state();
    *row = s.cursor_row;
    *column = s.cursor_column;
}

void video_write_char(uint8_t character, uint8_t attribute, uint16_t count) {
    auto& pc = emulated::current_pc();
    uint8_t* page = pc.text_page();
    uint32_t offset = (pc.state().cursor_row * pc.screen_columns() + pc.state().cursor_column) * 2u;
    emulated::cells_written(pc, offset / 2, count);
    for (uint16_t i = 0; i < count && offset + 1 < TEXT_MEMORY_BYTES; i++, offset += 2) {
        page[offset] = character;
        page[offset + 1] = attribute;
    }
}

void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                     uint8_t right) {
    scroll(emulated::current_pc(), lines, attribute, top, left, bottom, right, true);
}

void video_scroll_down(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                       uint8_t right) {
    scroll(emulated::current_pc(), lines, attribute, top, left, bottom, right, false);
}

void video_set_cursor_type(uint16_t shape) { emulated::current_pc().state().cursor_shape = shape; }

void video_teletype(uint8_t character) { emulated::current_pc().teletype(character); }

uint16_t equipment_word() { return emulated::current_pc().state().equipment; }

uint8_t video_rows() { return emulated::current_pc().screen_rows(); }

uint8_t video_columns() { return emulated::current_pc().screen_columns(); }

bool shown_in_terminal() { return emulated::current_pc().state().shown_in_terminal; }

int16_t terminal_character_byte(uint32_t code_point) {
    if (!emulated::shown_as_itself(static_cast<char32_t>(code_point))) return '?';
    return static_cast<int16_t>(emulated::cp437_byte(static_cast<char32_t>(code_point)));
}

}  // namespace machine

namespace emulated {

void EmulatedPc::teletype(uint8_t c) {
    PcState& s = *state_;
    int row = s.cursor_row;
    int column = s.cursor_column;
    switch (c) {
    case 0x07:
        s.beeps++;
        return;
    case '\r':
        column = 0;
        break;
    case '\n':
        row++;
        break;
    case 0x08:
        if (column > 0) column--;
        break;
    default:
        cell(*this, row, column)[0] = c;  // the teletype keeps the cell's attribute
        cells_written(*this, static_cast<uint32_t>(row * screen_columns() + column), 1);
        if (++column >= screen_columns()) {
            column = 0;
            row++;
        }
    }
    int rows = screen_rows();
    if (row >= rows) {
        // The row that comes in is blanked with the attribute of the cell
        // under the cursor, which stands on the last row when it scrolls.
        uint8_t fill = cell(*this, rows - 1, column)[1];
        scroll(*this, 1, fill, 0, 0, rows - 1, screen_columns() - 1, true);
        row = rows - 1;
    }
    s.cursor_row = static_cast<uint8_t>(row);
    s.cursor_column = static_cast<uint8_t>(column);
}

}  // namespace emulated
