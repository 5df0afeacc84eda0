// The view window: rows of the screen that show the viewed file's lines
// from a common column, cut at the right edge, the screen's last column
// (79 on a screen of 80; a wider terminal's every column). Vertical moves of less than a
// window (up to 22 lines in the 23 rows of a screen of 25) scroll the window
// with the BIOS and draw only the rows that come in; longer moves and
// horizontal moves redraw the whole window. Every limit of the moves comes
// from the window's rows, which follow the screen's. The first row
// past the last line shows "**EOF** "; lines of the marked block are bright.
//
// eof_rows counts the window rows that show past-the-end content; it decides
// whether the marker is drawn and whether a forward move is allowed.
#pragma once
#include <cstdint>

#include "kz/viewer/view_position.h"

namespace kz {

// The Right key stops here, as it does on a screen of 80 columns; the
// renderer's column sums are 32-bit, so a wider window goes no further.
constexpr int16_t MAX_COLUMN_OFFSET = 32767 - 80;
constexpr int16_t LINE_STEP = 1;

struct ViewWindow {
    ViewPosition* view;     // its position in the file, allocated with it
    uint8_t left_column;    // 0
    uint8_t right_column;   // the screen's last column: 79 on a screen of 80
    uint8_t top_row;        // first screen row, from the caller
    uint8_t bottom_row;     // last screen row, from the caller
};

// The steps of the moves; the page and column steps can be changed (Modify).
struct ViewSteps {
    int16_t line_step;      // Up and Down: 1
    int16_t page_step;      // PgUp and PgDn: the window's rows (23 on a screen of 25)
    int16_t column_step;    // Left and Right: half the window's columns (40 of 80)
};

extern ViewWindow* view_window;  // null while no viewer runs
extern int16_t eof_rows;
extern ViewSteps view_steps;

// Allocates the window with its position (top_line and column_offset 0) and
// sets the steps; 0, or -1 with nothing allocated when memory is short.
int16_t open_view_window(uint8_t top_row, uint8_t bottom_row);
// Releases the window and sets eof_rows to 0.
void close_view_window();
// The window's last row, its rows less one: 22 on a screen of 25.
int16_t last_window_row();
// The highest top_line a move may reach: the window's last row stays a
// line number below NO_LINE.
uint32_t max_top_line();
// The window's columns: 80 on a screen of 80.
int16_t window_columns();
// The window's bottom row becomes the given one and its right edge the
// screen's last column; a page step that was the window's rows, and a
// column step that was half its columns, follow. The window is not drawn.
void resize_view_window(uint8_t bottom_row);

// Draws window rows first to last onto blank rows (blanks are never written).
void draw_view_rows(int16_t first, int16_t last);
// Blanks the window and draws the lines that start at starts on all its
// rows but the last, which shows the end mark (eof_rows 1): the last page,
// before the line numbers are known. No line of it is marked.
void draw_last_page(const uint32_t* starts);
// Blanks the window and draws it whole with eof_rows counted afresh, then
// sets eof_rows back: a redraw without a vertical move.
void redraw_view();
// Moves top_line by d lines (negative: back) within the limits and brings
// the window up to date.
void scroll_view(int32_t d);
// Brings line n to window row 0, as a scroll by the lines between.
void goto_line(uint32_t n);
// Moves column_offset by d columns, within 0 to MAX_COLUMN_OFFSET, and
// redraws the window, even when it did not move.
void shift_view(int16_t d);
// The cursor to the window's row and column; row -1 is the row above it.
void place_cursor(int16_t row, int16_t column);

}  // namespace kz
