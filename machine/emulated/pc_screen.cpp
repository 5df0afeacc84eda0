// The emulated PC's screen: its rows and columns in the BIOS data area.
#include "machine/emulated/pc.h"

#include <algorithm>
#include <cstring>

namespace emulated {

uint8_t PcScreen::screen_rows() const {
    int rows = state_->memory[BIOS_ROWS_BYTE] + 1;
    return static_cast<uint8_t>(rows > MAX_TEXT_ROWS ? MAX_TEXT_ROWS : rows);
}

void PcScreen::set_screen_rows(int rows) {
    if (rows < 1) rows = 1;
    if (rows > MAX_TEXT_ROWS) rows = MAX_TEXT_ROWS;
    state_->memory[BIOS_ROWS_BYTE] = static_cast<uint8_t>(rows - 1);
}

uint8_t PcScreen::screen_columns() const {
    int columns = state_->memory[BIOS_COLUMNS_WORD] | state_->memory[BIOS_COLUMNS_WORD + 1] << 8;
    if (columns < DEFAULT_TEXT_COLUMNS) return DEFAULT_TEXT_COLUMNS;
    return static_cast<uint8_t>(columns > MAX_TEXT_COLUMNS ? MAX_TEXT_COLUMNS : columns);
}

// The page keeps what its rows show, each row's cells at their columns
// (the new columns blank), as a terminal keeps its rows when it is made
// wider or narrower; the program lays its screen out anew when it sees it.
void PcScreen::set_screen_columns(int columns) {
    if (columns < DEFAULT_TEXT_COLUMNS) columns = DEFAULT_TEXT_COLUMNS;
    if (columns > MAX_TEXT_COLUMNS) columns = MAX_TEXT_COLUMNS;
    int before = screen_columns();
    state_->memory[BIOS_COLUMNS_WORD] = static_cast<uint8_t>(columns);
    state_->memory[BIOS_COLUMNS_WORD + 1] = 0;
    if (before == columns || state_->equipment == 0) return;
    uint8_t* page = text_page();
    auto move_row = [&](int row) {
        uint8_t* to = page + row * columns * 2;
        std::memmove(to, page + row * before * 2, static_cast<size_t>(std::min(before, columns)) * 2);
        for (int c = before; c < columns; c++) {
            to[c * 2] = ' ';
            to[c * 2 + 1] = 0x07;
        }
    };
    if (columns > before) {
        for (int row = MAX_TEXT_ROWS - 1; row >= 0; row--) move_row(row);
    } else {
        for (int row = 0; row < MAX_TEXT_ROWS; row++) move_row(row);
    }
}

}  // namespace emulated
