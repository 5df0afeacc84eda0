#include "kz/browser/list_screen.h"

namespace kz {

const char BROWSER_COMMAND_LINE[] =
    "KZ : %re%N%ame, %D%elete, %C%opy, %V%iew, %F%ind, %R%ead Dir, %H%elp, %Q%uit []%";

// FIXME: the list screen and the moves come with the browser work.
void draw_rows(int16_t, int16_t, int16_t, uint16_t) {}
void highlight(const ListPosition&) {}
void unhighlight(const ListPosition&) {}
void redraw_list(const ListPosition&) {}
void show_totals(const DirTable*) {}
void show_list_screen() {}
void show_command_line(int16_t) {}
void refresh_stale_tables(ListPosition&) {}
void move_up(ListPosition&) {}
void move_down(ListPosition&) {}
void page_up(ListPosition&) {}
void page_down(ListPosition&) {}
void window_top(ListPosition&) {}
void window_bottom(ListPosition&) {}
void first_file(ListPosition&) {}
void last_file(ListPosition&) {}
void show_entry(ListPosition&, int16_t) {}

}  // namespace kz
