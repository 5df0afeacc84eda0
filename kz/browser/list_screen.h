// The browser screen: command line, totals line, column header and the list
// window of one row per file with the selected row bright, and the moves of
// the selection.
#pragma once
#include <cstdint>

#include "kz/browser/dir_table.h"
#include "kz/browser/list_position.h"

namespace kz {

// Draws up to n list rows from window row first_row for entries from top + first_row.
void draw_rows(int16_t first_row, int32_t top, int16_t n, uint16_t attribute);
void highlight(const ListPosition& position);
void unhighlight(const ListPosition& position);
// Clears and redraws the window, then highlights.
void redraw_list(const ListPosition& position);
void show_totals(const DirTable* table);
// The column header on row 2.
void show_column_header();
void show_list_screen();
// Clears the screen and draws all of it again, the selection and the key
// line included: a copy to CON writes the file over it.
void show_whole_screen(const ListPosition& position);
// After the window lost rows: the selected entry stays on screen, on the
// window's last row when its row is gone.
void keep_in_window(ListPosition& position);
// The cursor to column 1 of the window row, where a command letter is echoed.
void park_cursor(int16_t row);
// Blanks the echoed letter, redraws the command line, parks the cursor.
void show_command_line(int16_t row);
// Reads the current table again when it is stale and redraws its list,
// bringing the position back into it when it has fewer entries now; a
// stale table below it is read when it is shown again.
void refresh_stale_tables(ListPosition& position);
void move_up(ListPosition& position);
void move_down(ListPosition& position);
void page_up(ListPosition& position);
void page_down(ListPosition& position);
void window_top(ListPosition& position);
void window_bottom(ListPosition& position);
void first_file(ListPosition& position);
void last_file(ListPosition& position);
// Moves the selection to an index found by Find.
void show_entry(ListPosition& position, int32_t index);

}  // namespace kz
