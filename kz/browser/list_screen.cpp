// The list screen and the moves of the selection.
//
// A line move redraws only the two rows concerned, and at the window's edge
// shifts the window by one line with the BIOS scroll instead of drawing the
// window anew; page moves and jumps redraw the whole window.
#include "kz/browser/list_screen.h"

#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "kz/core/heap.h"
#include "machine/files.h"
#include "runtime/format.h"
#include "runtime/text.h"
#include "runtime/memory.h"

namespace kz {

int16_t list_rows() { return static_cast<int16_t>(video_config.rows - list_top_row - 1); }

namespace {

constexpr uint8_t MARK_COLUMN = 4;
constexpr uint8_t CURSOR_COLUMN = 1;
constexpr uint8_t HEADER_COLUMN = 5;
constexpr uint8_t TOTALS_ROW = list_top_row - 2;
constexpr uint8_t HEADER_ROW = list_top_row - 1;
constexpr uint16_t TOTALS_COLUMNS = 78;  // the totals line's length at a root, which a folder's keeps
const char FOLDER_MARK[] = "<DIR>";
constexpr char TAG_MARK = '*';  // in the blank column before a tagged entry's name
const char CUT_MARK[] = "...";
constexpr uint16_t PLACE_MIN = 6;  // "D:..." and one character of the folder
// The long name of the selected entry stands on the column header's row,
// right of "LAST UPDATE", which ends in column 50, and short of the last
// column, so that the cursor never steps past the row.
constexpr uint8_t LONG_NAME_COLUMN = 53;
constexpr uint8_t LAST_COLUMN = 79;
constexpr uint16_t LONG_NAME_ROOM = LAST_COLUMN - LONG_NAME_COLUMN;
// A generated short name (NAME~N.EXT) always holds this mark.
constexpr char GENERATED_MARK = '~';
// A hidden or system entry, listed while "." shows them, is marked left of
// the name as DOS's ATTRIB orders the letters: "S" in column 2, "H" in 3.
constexpr uint8_t SYSTEM_MARK_COLUMN = 2;
constexpr uint8_t HIDDEN_MARK_COLUMN = 3;
// Where the selection is a bar it runs from the marks to the column before
// the last, the cells that clear_row blanks.
constexpr uint8_t BAR_COLUMN = SYSTEM_MARK_COLUMN;
// From this many columns on, every row shows its long name in a column of
// its own, right of the time (which ends in column 62 for a size of ten
// digits), instead of the selected one's on the header row.
constexpr uint8_t WIDE_LIST_COLUMNS = 100;
constexpr uint8_t LONG_NAME_LIST_COLUMN = 64;
constexpr uint16_t LONG_NAME_LIST_BYTES = 136;  // the column's room at 200 columns, and the NUL

// Whether a long name stands on the header row now, so that moving off it
// blanks its room once and the header stays untouched otherwise.
bool long_name_shown;

uint8_t screen_row(int16_t window_row) { return static_cast<uint8_t>(list_top_row + window_row); }
uint8_t last_list_row() { return screen_row(static_cast<int16_t>(list_rows() - 1)); }

// A size or total in digits; the saturated one, which stands for 4 GiB or
// more, as "4 GiB+" (no wider than ten digits, so the columns stay).
const char* size_text(uint32_t size, char* out, uint16_t capacity) {
    if (size == SIZE_SATURATED) return "4 GiB+";
    runtime::format(out, capacity, "%lu", size);
    return out;
}

bool wide_list() { return video_config.columns >= WIDE_LIST_COLUMNS; }

void draw_long_name_column(const DirEntry& entry, uint8_t row, uint16_t attribute);

// The marks of an entry listed while hidden entries are shown.
void draw_hidden_marks(const DirEntry& entry, uint8_t row, uint16_t attribute) {
    if ((entry.hidden & machine::ATTRIBUTE_SYSTEM) != 0) {
        set_cursor(row, SYSTEM_MARK_COLUMN);
        write_chars("S", 1, attribute);
    }
    if ((entry.hidden & machine::ATTRIBUTE_HIDDEN) != 0) {
        set_cursor(row, HIDDEN_MARK_COLUMN);
        write_chars("H", 1, attribute);
    }
}

// A folder's row has its mark where a file's size stands. In a terminal
// the row's cells are blanked in its attribute first, so that the
// selection is a bar over the cells that the tabs pass, and drawn plain
// again it leaves no piece of the bar behind.
void draw_entry(const DirEntry* entry, uint8_t row, uint16_t attribute) {
    char text[64], size[12], date_text[9], time_text[9];
    if (video_config.in_terminal) {
        set_cursor(row, BAR_COLUMN);
        fill_chars(' ', static_cast<uint16_t>(last_column() - BAR_COLUMN), attribute);
    }
    if (entry->hidden != 0) draw_hidden_marks(*entry, row, attribute);
    if (wide_list()) draw_long_name_column(*entry, row, attribute);
    const char* size_column = is_folder(entry) ? FOLDER_MARK : size_text(entry->size, size, sizeof size);
    stamp_texts(entry, date_text, time_text);
    runtime::format(text, sizeof text, "%c%s %s\t%s\t   %s    %s", is_tagged(entry) ? TAG_MARK : ' ', entry->name, entry->ext, size_column,
                    date_text, time_text);
    set_cursor(row, MARK_COLUMN);
    write_string(text, attribute);
}

void clear_window() { clear_rows(list_top_row, last_list_row()); }

bool name_generated(const DirEntry& entry) {
    for (char c : entry.name) {
        if (c == GENERATED_MARK) return true;
    }
    return false;
}

// The long name of an entry whose short name was made up for it, as the
// machine knows it; 0 when there is none.
uint16_t long_name_of(const DirEntry& entry, char* out, uint16_t capacity) {
    if (!name_generated(entry)) return 0;
    machine::FileControlBlock block{};
    block.drive = static_cast<uint8_t>(current_table->drive - 'A' + 1);
    runtime::mem_copy(block.name, entry.name, NAME_FIELD_BYTES);
    runtime::mem_copy(block.ext, entry.ext, EXT_FIELD_BYTES);
    return machine::dos_long_name(&block, out, capacity);
}

// The entry's long name in its column of a wide list, cut to the room
// there; the cursor is left anywhere.
void draw_long_name_column(const DirEntry& entry, uint8_t row, uint16_t attribute) {
    char text[LONG_NAME_LIST_BYTES];
    uint16_t room = static_cast<uint16_t>(last_column() - LONG_NAME_LIST_COLUMN);
    uint16_t length = long_name_of(entry, text, room < sizeof text ? room + 1 : sizeof text);
    set_cursor(row, LONG_NAME_LIST_COLUMN);
    write_chars(text, length, attribute);
}

// Shows the selected entry's long name on the header row, cut to the room
// there, or blanks the room when one stood there before. The cursor is
// left where it was.
void show_long_name(const ListPosition& position) {
    char text[LONG_NAME_ROOM + 1];
    int32_t index = position.top + position.row;
    uint16_t length = 0;
    if (wide_list()) return;
    if (index < entry_count) length = long_name_of(*entry_at(index), text, sizeof text);
    if (length == 0 && !long_name_shown) return;
    uint8_t row, column;
    get_cursor(&row, &column);
    set_cursor(HEADER_ROW, LONG_NAME_COLUMN);
    write_chars(text, length, ATTR_BRIGHT);
    if (length < LONG_NAME_ROOM) fill_chars(' ', static_cast<uint16_t>(LONG_NAME_ROOM - length), ATTR_NORMAL);
    set_cursor(row, column);
    long_name_shown = length != 0;
}

}  // namespace

void draw_rows(int16_t first_row, int32_t top, int16_t n, uint16_t attribute) {
    int16_t k = 0;
    for (int32_t i = top + first_row; i < top + first_row + n && i < entry_count; i++) {
        draw_entry(entry_at(i), screen_row(static_cast<int16_t>(first_row + k)), attribute);
        k++;
    }
    set_cursor(screen_row(first_row), CURSOR_COLUMN);
}

void highlight(const ListPosition& position) {
    draw_rows(position.row, position.top, 1, video_config.in_terminal ? ATTR_BAR : ATTR_BRIGHT);
    show_long_name(position);
}

void unhighlight(const ListPosition& position) { draw_rows(position.row, position.top, 1, ATTR_NORMAL); }

void redraw_list(const ListPosition& position) {
    clear_window();
    draw_rows(0, position.top, list_rows(), ATTR_NORMAL);
    highlight(position);
}

namespace {

// "D:\FOLDER" blank-padded to `room` characters (PLACE_MIN at least), cut on the
// left where it is longer: the drive kept, and "..." where the cut is.
void place_text(const DirTable* table, char* out, uint16_t room) {
    const char* folder = table->folder;
    uint16_t length = runtime::text_length(folder);
    out[0] = table->drive;
    out[1] = ':';
    char* end = out + 2;
    if (length + 3 > room) {
        end = runtime::text_copy(end, CUT_MARK) + (sizeof CUT_MARK - 1);
        folder += length - (room - 2 - (sizeof CUT_MARK - 1));
    } else {
        *end++ = '\\';
    }
    end = runtime::text_copy(end, folder) + runtime::text_length(folder);
    while (end < out + room) *end++ = ' ';
    *end = '\0';
}

}  // namespace

// At a drive's root the line is as it always was; in a folder below it, the
// folder takes the room of the gaps, and the rest of the line moves up
// close to it.
void show_totals(const DirTable* table) {
    char text[96], digits[12];
    const char* bytes = size_text(table->bytes_used, digits, sizeof digits);
    if (table->folder[0] == '\0') {
        runtime::format(text, sizeof text, "Drive = %c          No. of Bytes Used = %-8s          Number of Files = %3d",
                        table->drive, bytes, file_count(table));
        // A count of more digits than the columns hold takes its room from
        // the gap before "Number of Files", down to two blanks.
        uint16_t length = runtime::text_length(text);
        uint16_t gap = static_cast<uint16_t>(runtime::text_length(bytes) > 8 ? 39 + runtime::text_length(bytes) : 47);
        uint16_t cut = length > TOTALS_COLUMNS ? static_cast<uint16_t>(length - TOTALS_COLUMNS) : 0;
        if (cut > 8) cut = 8;
        if (cut != 0) runtime::mem_copy(text + gap, text + gap + cut, static_cast<uint16_t>(length - gap - cut + 1));
    } else {
        char tail[64], place[TOTALS_COLUMNS + 1];
        runtime::format(tail, sizeof tail, "  No. of Bytes Used = %-8s  Number of Files = %3d", bytes, file_count(table));
        uint16_t used = static_cast<uint16_t>(sizeof "Drive = " - 1 + runtime::text_length(tail));
        uint16_t room = used + PLACE_MIN < TOTALS_COLUMNS ? static_cast<uint16_t>(TOTALS_COLUMNS - used) : PLACE_MIN;
        place_text(table, place, room);
        runtime::format(text, sizeof text, "Drive = %s%s", place, tail);
    }
    set_cursor(TOTALS_ROW, 0);
    write_string(text, ATTR_NORMAL);
}

void show_column_header() {
    set_cursor(HEADER_ROW, HEADER_COLUMN);
    write_string("NAME     EXT       SIZE           LAST UPDATE", ATTR_NORMAL);
    if (!wide_list()) return;
    set_cursor(HEADER_ROW, LONG_NAME_LIST_COLUMN);
    write_string("LONG NAME", ATTR_NORMAL);
}

namespace {

void show_frame_and_rows(int32_t top) {
    set_cursor(COMMAND_ROW, 0);
    show_menu_line(BROWSER_COMMAND_LINE);
    show_totals(current_table);
    show_column_header();
    draw_rows(0, top, list_rows(), ATTR_NORMAL);
}

}  // namespace

void show_list_screen() { show_frame_and_rows(0); }

void show_whole_screen(const ListPosition& position) {
    clear_screen();
    show_frame_and_rows(position.top);
    highlight(position);
    set_cursor(status_row(), 0);
    show_menu_line(BROWSER_KEYS_LINE);
}

void keep_in_window(ListPosition& position) {
    int16_t last = static_cast<int16_t>(list_rows() - 1);
    if (position.row <= last) return;
    position.top = position.top + position.row - last;
    position.row = last;
}

void park_cursor(int16_t row) { set_cursor(screen_row(row), CURSOR_COLUMN); }

void show_command_line(int16_t row) {
    set_cursor(screen_row(row), CURSOR_COLUMN);
    fill_chars(' ', 1, ATTR_NORMAL);
    set_cursor(COMMAND_ROW, 0);
    show_menu_line(BROWSER_COMMAND_LINE);
    set_cursor(screen_row(row), CURSOR_COLUMN);
}

namespace {

// After a table was read again with fewer entries: the position comes back
// into the table, the last entry selected when the old one is gone.
void keep_in_table(ListPosition& position) {
    int32_t n = entry_count;
    if (position.top + position.row < n) return;
    if (n == 0) {
        position = {0, 0};
        return;
    }
    if (position.top > n - 1) position.top = n > list_rows() ? n - list_rows() : 0;
    position.row = static_cast<int16_t>(n - 1 - position.top);
}

}  // namespace

// Only the table shown is read again: a table below it is read when it is
// shown again (close_table), once every table above it is gone, so that it
// goes back into its own room with the free memory above it, and memory
// given back with the tables above comes back in one piece.
void refresh_stale_tables(ListPosition& position) {
    DirTable* shown = current_table;
    if (is_loaded(shown) && shown->stale != 0) {
        unload_keeping_tags(shown);
        read_directory(static_cast<uint8_t>(shown->drive - 'A'));
        keep_in_table(position);
        show_totals(shown);
        clear_window();
        draw_rows(0, position.top, list_rows(), ATTR_NORMAL);
    }
    read_directory(static_cast<uint8_t>(drive_name[0] - 'A'));
    show_totals(current_table);
}

void move_up(ListPosition& position) {
    if (position.row == 0 && position.top == 0) return;
    unhighlight(position);
    position.row--;
    if (position.row < 0) {
        position.row = 0;
        position.top--;
        scroll_rows(SCROLL_DOWN, list_top_row, last_list_row(), 1);
    }
    highlight(position);
}

void move_down(ListPosition& position) {
    if (position.top + position.row >= entry_count - 1) return;
    unhighlight(position);
    position.row++;
    if (position.row >= list_rows()) {
        position.row = list_rows() - 1;
        position.top++;
        scroll_rows(SCROLL_UP, list_top_row, last_list_row(), 1);
    }
    highlight(position);
}

void page_down(ListPosition& position) {
    if (entry_count <= position.top + list_rows()) return;
    position.top = position.top + list_rows();
    if (entry_count - position.top <= position.row) position.row = 0;
    redraw_list(position);
}

void page_up(ListPosition& position) {
    if (position.top == 0) return;
    position.top = position.top > list_rows() ? position.top - list_rows() : 0;
    redraw_list(position);
}

void window_top(ListPosition& position) {
    unhighlight(position);
    position.row = 0;
    highlight(position);
}

void window_bottom(ListPosition& position) {
    if (entry_count == 0) return;
    unhighlight(position);
    int32_t shown = entry_count - position.top;
    position.row = shown >= list_rows() ? static_cast<int16_t>(list_rows() - 1) : static_cast<int16_t>(shown - 1);
    highlight(position);
}

void first_file(ListPosition& position) {
    unhighlight(position);
    position.row = 0;
    if (position.top != 0) {
        position.top = 0;
        redraw_list(position);
    } else {
        highlight(position);
    }
}

void last_file(ListPosition& position) {
    int32_t n = entry_count;
    if (n == 0 || (position.top + position.row == n - 1 && position.row == list_rows() - 1)) return;
    position.top = n > list_rows() ? n - list_rows() : 0;
    position.row = static_cast<int16_t>(n - 1 - position.top);
    redraw_list(position);
}

void show_entry(ListPosition& position, int32_t index) {
    if (index > position.top + list_rows() - 1 || index < position.top) {
        position.top = index;
        position.row = 0;
        clear_window();
        draw_rows(0, position.top, list_rows(), ATTR_NORMAL);
    } else {
        set_cursor(screen_row(position.row), CURSOR_COLUMN);
        fill_chars(' ', 1, ATTR_NORMAL);
        unhighlight(position);
        position.row = static_cast<int16_t>(index - position.top);
    }
    highlight(position);
}

}  // namespace kz
