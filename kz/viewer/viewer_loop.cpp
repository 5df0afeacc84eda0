// The viewer's command loop, over the viewer's own table of keys; the
// numeric commands (displacements, absolute
// line, the scroll steps) are read here and handed to the moves.
#include "kz/viewer/viewer_loop.h"

#include "kz/help/help.h"
#include "kz/screen/key_codes.h"
#include "kz/screen/key_dispatch.h"
#include "kz/screen/keys.h"
#include "kz/screen/layers.h"
#include "kz/screen/prompts.h"
#include "kz/screen/mouse.h"
#include "kz/screen/screen.h"
#include "kz/core/heap.h"
#include "kz/viewer/block.h"
#include "kz/viewer/line_fetch.h"
#include "kz/viewer/line_index.h"
#include "kz/viewer/search.h"
#include "kz/viewer/text_view.h"
#include "kz/viewer/view_render.h"
#include "machine/keyboard.h"
#include "runtime/file_handle.h"
#include "runtime/format.h"

namespace kz {

namespace {

constexpr uint8_t INDICATOR_COLUMN = 54;
constexpr uint8_t STEP_DISPLAY_COLUMN = 53;
constexpr uint8_t MODIFY_PROMPT_COLUMN = 43;
constexpr uint16_t NUMBER_DIGITS = 10;             // a line number or displacement as typed
constexpr uint16_t INDICATOR_DIGITS = 5;           // the indicator's line number, widened as it needs
constexpr uint8_t WIDEST_INDICATOR_COLUMN = INDICATOR_COLUMN - (NUMBER_DIGITS - INDICATOR_DIGITS);
constexpr uint16_t STEP_DIGITS = 3;
constexpr uint32_t STEP_LIMIT = 999;
constexpr uint32_t LONGEST_STEP = 0x7FFFFFFF;      // a displacement a signed 32-bit step holds
constexpr uint32_t ENTRY_CANCELLED = NO_LINE;
constexpr uint32_t ENTRY_REFUSED = 0;
constexpr int16_t HELP_TOPIC = 3;
const char NO_FILE[] = "File Does not Exist";
const char NO_MEMORY[] = "Not Enough Memory to View File";
const char BAD_NUMBER[] = "Incorrect Parameter";
const char MODIFY_LINE[] = "MODIFY H%orizontal, %V%ertical Scroll, %Q%uit []%";

struct ViewerState {
    bool leaving;
};

// The last page shown by End before the count reached it: where its first
// line starts. NO_LINE: the window shows top_line as ever.
uint32_t tail_start = NO_LINE;

// A binding's mark: the command line is put back after the command.
constexpr uint8_t FRAMED = 1;

ViewPosition& view() { return *view_window->view; }

// Leading blanks and tabs, an optional sign, then digits up to the first
// other character; 1 to limit (below NO_LINE), else 0.
uint32_t parse_number(const char* text, uint32_t limit) {
    while (*text == ' ' || *text == '\t') text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    uint32_t value = 0;
    bool digits = false;
    bool too_large = false;
    for (; *text >= '0' && *text <= '9'; text++) {
        digits = true;
        auto digit = static_cast<uint32_t>(*text - '0');
        if (value > (limit - digit) / 10) too_large = true;
        if (!too_large) value = value * 10 + digit;
    }
    if (!digits || negative || too_large || value < 1) return 0;
    return value;
}

// The number typed at the prompt: 1 to limit; ENTRY_REFUSED after "Incorrect
// Parameter"; ENTRY_CANCELLED when F5 ended the prompt.
uint32_t ask_number(const char* prompt, uint16_t digits, uint32_t limit) {
    char answer[NUMBER_DIGITS + 1];
    if (!prompt_line(prompt, answer, digits, true, SCAN_F5)) return ENTRY_CANCELLED;
    uint32_t value = parse_number(answer, limit);
    if (value == 0) show_message(BAD_NUMBER, VIEWER_KEYS_LINE);
    return value;
}

void show_keys_line() {
    set_cursor(status_row(), 0);
    show_menu_line(VIEWER_KEYS_LINE);
}

void show_command_line() {
    set_cursor(COMMAND_ROW, 0);
    show_menu_line(VIEWER_COMMAND_LINE);
}

// The digits of the line number, at least INDICATOR_DIGITS.
uint16_t indicator_digits(uint32_t line) {
    uint16_t digits = 1;
    for (uint32_t rest = line / 10; rest != 0; rest /= 10) digits++;
    return digits > INDICATOR_DIGITS ? digits : INDICATOR_DIGITS;
}

// A line number of more than five digits moves the indicator left by the
// digits it has more, over the blank columns after the keys line, and the
// columns a wider number took before are blanked.
void show_indicator() {
    uint16_t digits = indicator_digits(view().top_line);
    auto column = static_cast<uint8_t>(INDICATOR_COLUMN - (digits - INDICATOR_DIGITS));
    set_cursor(status_row(), WIDEST_INDICATOR_COLUMN);
    if (column > WIDEST_INDICATOR_COLUMN) fill_chars(' ', column - WIDEST_INDICATOR_COLUMN, ATTR_NORMAL);
    set_cursor(status_row(), column);
    char pattern[8];
    char text[12];
    runtime::format(pattern, sizeof pattern, tail_start != NO_LINE ? "%%%us" : "%%%ulu", digits);
    write_string("Line = ", ATTR_NORMAL);
    if (tail_start != NO_LINE) {
        runtime::format(text, sizeof text, pattern, "?");
    } else {
        runtime::format(text, sizeof text, pattern, view().top_line);
    }
    write_string(text, ATTR_BRIGHT);
    write_string("  Col = ", ATTR_NORMAL);
    runtime::format(text, sizeof text, "%5d", view().column_offset);
    write_string(text, ATTR_BRIGHT);
}

// The window's first line for the last lines of the file: the lines counted
// less the window's rows, or 0.
uint32_t last_page_top(uint32_t lines) {
    auto rows = static_cast<uint32_t>(last_window_row());
    return lines > rows ? lines - rows : 0;
}

// A displacement past the last line brings the last lines into the window.
void forward(ViewerState&) {
    uint32_t v = ask_number("Enter Forward Displacement : ", NUMBER_DIGITS, LONGEST_STEP);
    if (v == ENTRY_REFUSED || v == ENTRY_CANCELLED) return;
    uint32_t top = view().top_line;
    if (v <= max_top_line() - top && reach_line(top + v - 1)) {
        scroll_view(static_cast<int32_t>(v));
    } else {
        goto_line(last_page_top(counted_lines()));
    }
}

void backward(ViewerState&) {
    uint32_t v = ask_number("Enter Backward Displacement : ", NUMBER_DIGITS, LONGEST_STEP);
    if (v != ENTRY_REFUSED && v != ENTRY_CANCELLED) scroll_view(-static_cast<int32_t>(v));
}

void absolute_line(ViewerState&) {
    for (;;) {
        uint32_t v = ask_number("Absolute Line Number : ", NUMBER_DIGITS, NO_LINE - 1);
        if (v == ENTRY_CANCELLED) return;
        if (v == ENTRY_REFUSED) continue;
        goto_line(reach_line(v - 1) ? v : last_page_top(counted_lines()));
        return;
    }
}

void search(ViewerState&) { search_command(); }
void put(ViewerState&) { put_command(); }

void show_modify_line() {
    set_cursor(COMMAND_ROW, 0);
    show_menu_line(MODIFY_LINE);
    set_cursor(COMMAND_ROW, STEP_DISPLAY_COLUMN);
    char text[40];
    runtime::format(text, sizeof text, "Vert. = %3d  Horiz. = %3d", view_steps.page_step, view_steps.column_step);
    write_string(text, ATTR_NORMAL);
    // Stays the last step: it leaves the cursor where modify waits for its key.
    set_cursor(COMMAND_ROW, MODIFY_PROMPT_COLUMN);
}

void draw_modify_line(void*) { show_modify_line(); }

void modify(ViewerState&) {
    show_modify_line();
    ScreenLayer layer(draw_modify_line, nullptr);
    for (;;) {
        uint8_t key = to_upper(get_key());
        if (key == 'H' || key == 'V') {
            int16_t* step = key == 'H' ? &view_steps.column_step : &view_steps.page_step;
            uint32_t v = ask_number(key == 'H' ? "New Horizontal Scroll : " : "New Vertical Scroll : ", STEP_DIGITS,
                                   STEP_LIMIT);
            if (v != ENTRY_REFUSED && v != ENTRY_CANCELLED) *step = static_cast<int16_t>(v);
            return;
        }
        if (key == 'Q') return;
        if (key == 0 && get_key() == SCAN_F5) return;
        refuse_key(VIEWER_KEYS_LINE);
    }
}

// The help's page put back holds the window's bytes, not the characters
// beside them that the UTF-8 view gave the screen: the window is drawn again.
void help(ViewerState&) {
    show_help(HELP_TOPIC, VIEWER_KEYS_LINE);
    if (utf8_view()) redraw_view();
}
void quit(ViewerState& s) { s.leaving = true; }
void nothing(ViewerState&) {}

void up(ViewerState&) { scroll_view(-view_steps.line_step); }
void down(ViewerState&) { scroll_view(view_steps.line_step); }
void page_up(ViewerState&) { scroll_view(-view_steps.page_step); }
void page_down(ViewerState&) { scroll_view(view_steps.page_step); }
void left(ViewerState&) { shift_view(static_cast<int16_t>(-view_steps.column_step)); }
void right(ViewerState&) { shift_view(view_steps.column_step); }
void home(ViewerState&) { goto_line(0); }
// On a file whose count has more than TAIL_BLOCKS blocks to go, End shows
// the last page at once from the file's last blocks, unless a block is
// marked; the count goes on meanwhile (settle_last_page).
void end(ViewerState&) {
    auto rows = static_cast<uint16_t>(last_window_row());
    const ViewedFile& f = viewed_file;
    uint32_t uncounted = f.size_bytes - f.count.next_start;
    if (lines_may_follow() && block_first == NO_LINE && uncounted / TAIL_BLOCKS > block_cache.block_bytes) {
        auto* starts = static_cast<uint32_t*>(allocate_raw(static_cast<uint16_t>(rows * MARK_BYTES)));
        bool found = starts != nullptr && find_last_lines(starts, rows);
        if (found) {
            draw_last_page(starts);
            tail_start = starts[0];
        }
        if (starts != nullptr) release(starts);
        if (found) return;
    }
    goto_line(last_page_top(count_all_lines()));
}

// The count of a last page shown by End goes on while no key waits, and
// to its end (on demand, stoppable) when one does; then the window's top
// line is the last page's, drawn again only where it is not the page shown
// (a 1Ah or a stop before it, a changed file).
void settle_last_page() {
    uint16_t word;
    while (lines_may_follow() && machine::keyboard_peek(&word) == 0) reach_line(counted_lines());
    uint32_t top = last_page_top(count_all_lines());
    ViewPosition& v = view();
    bool same = !lines_may_follow() && top < counted_lines() && line_start(v, top) == tail_start;
    tail_start = NO_LINE;
    v.top_line = top;
    if (same) return;
    clear_rows(view_window->top_row, view_window->bottom_row);
    eof_rows = 0;
    draw_view_rows(0, last_window_row());
}
void search_forward(ViewerState&) {
    search_view(SEARCH_FORWARD);
    show_keys_line();
}
void search_backward(ViewerState&) {
    search_view(SEARCH_BACKWARD);
    show_keys_line();
}
void mark(ViewerState&) { mark_block(); }
void other_text_view(ViewerState&) { toggle_text_view(); }

// The line clicked becomes the window's top line.
void click(ViewerState&) {
    const ViewWindow& w = *view_window;
    if (mouse_cell.row > w.top_row && mouse_cell.row <= w.bottom_row) {
        scroll_view(static_cast<int16_t>(mouse_cell.row - w.top_row));
    }
}
void wheel_up(ViewerState&) { scroll_view(static_cast<int16_t>(-WHEEL_LINES)); }
void wheel_down(ViewerState&) { scroll_view(WHEEL_LINES); }

const KeyBinding<ViewerState> VIEWER_COMMANDS[] = {
    {'+', FRAMED, forward},
    {'-', FRAMED, backward},
    {'L', FRAMED, absolute_line},
    {'S', FRAMED, search},
    {'P', FRAMED, put},
    {'M', FRAMED, modify},
    {'H', 0, help},
    {'Q', 0, quit},
    {'7', 0, other_text_view},
    {KEY_ENTER, 0, nothing},
    {extended_key(SCAN_UP), 0, up},
    {extended_key(SCAN_DOWN), 0, down},
    {extended_key(SCAN_PAGE_UP), 0, page_up},
    {extended_key(SCAN_PAGE_DOWN), 0, page_down},
    {extended_key(SCAN_LEFT), 0, left},
    {extended_key(SCAN_RIGHT), 0, right},
    {extended_key(SCAN_HOME), 0, home},
    {extended_key(SCAN_END), 0, end},
    {extended_key(SCAN_F1), 0, search_forward},
    {extended_key(SCAN_F2), 0, search_backward},
    {extended_key(SCAN_F3), 0, mark},
    {extended_key(SCAN_F5), 0, quit},
    {MOUSE_CLICK, 0, click},
    {MOUSE_DOUBLE_CLICK, 0, nothing},
    {MOUSE_WHEEL_UP, 0, wheel_up},
    {MOUSE_WHEEL_DOWN, 0, wheel_down},
};

void after_command(ViewerState&, const KeyBinding<ViewerState>& binding) {
    if (binding.marks & FRAMED) show_command_line();
}

constexpr CommandFrame<ViewerState> VIEWER_FRAME = {nullptr, after_command, VIEWER_KEYS_LINE};

void viewer_loop() {
    ViewerState s{false};
    while (!s.leaving) {
        show_indicator();
        place_cursor(-1, VIEWER_PROMPT_COLUMN);
        if (tail_start != NO_LINE) {
            settle_last_page();
            continue;
        }
        dispatch_key(VIEWER_COMMANDS, VIEWER_FRAME, s, read_command_key(VIEWER_KEYS_LINE));
    }
}

// 0 when the file is open, indexed and shown; -1 after a message.
int16_t open_view(const char* name, const machine::FileControlBlock* block) {
    uint16_t block_bytes = text_buffer_size();
    if (block_bytes == 0) {
        show_message(NO_MEMORY, "");
        return -1;
    }
    auto* text = static_cast<uint8_t*>(allocate(block_bytes));
    int16_t handle = block != nullptr ? runtime::file_open_block(*block, text, block_bytes)
                                      : runtime::file_open(name, text, block_bytes);
    if (handle == 0) {
        release(text);
        show_message(NO_FILE, "");
        return -1;
    }
    block_cache = {};
    block_cache.text = text;
    block_cache.block_bytes = block_bytes;
    viewed_file = {};
    viewed_file.handle = handle;
    viewed_file.file_name = name;
    viewed_file.file_block = block;
    view().handle = static_cast<uint8_t>(handle);
    start_line_index();
    seek_line(view(), 0);
    choose_text_view(block_cache.text, block_cache.text_end);
    ViewWindow& w = *view_window;
    clear_rows(w.top_row, w.bottom_row);
    show_keys_line();
    set_cursor(static_cast<uint8_t>(w.top_row - 1), 0);
    show_menu_line(VIEWER_COMMAND_LINE);
    set_cursor_shape(CURSOR_HIDDEN);
    draw_view_rows(0, last_window_row());
    return 0;
}

// The viewer's whole screen for the rows there are now: the window takes
// every row down to the one above the status row, with the same top line,
// column and block, and the past-the-end rows counted afresh.
void draw_viewer(void*) {
    // Comes first, because the clearing and drawing below take their last row from the window.
    resize_view_window(static_cast<uint8_t>(status_row() - 1));
    ViewWindow& w = *view_window;
    show_keys_line();
    set_cursor(static_cast<uint8_t>(w.top_row - 1), 0);
    show_menu_line(VIEWER_COMMAND_LINE);
    clear_rows(w.top_row, w.bottom_row);
    // Not restored afterwards as in redraw_view: the number of rows may have changed, so the old
    // count no longer holds.
    eof_rows = 0;
    draw_view_rows(0, last_window_row());
    show_indicator();
    place_cursor(-1, VIEWER_PROMPT_COLUMN);
}

void close_view() {
    if (viewed_file.handle != 0) {
        free_line_index();
        release(block_cache.text);
        release_line_buffer();
        runtime::file_close(viewed_file.handle);
    }
    close_view_window();
    viewed_file = {};
    block_cache = {};
}

}  // namespace

// The estimate memory_available is put back when the viewing ends, as the
// help screen does: the viewer holds nothing afterwards, and its many small
// allocations would otherwise still shrink the buffers sized from it.
void view_file(const char* name, const machine::FileControlBlock* block, uint8_t top_row, uint8_t bottom_row) {
    uint16_t available = memory_available;
    reset_block_marks();
    reset_search();
    release_line_buffer();
    if (open_view_window(top_row, bottom_row) != 0) {
        show_message(NO_MEMORY, "");
    } else if (open_view(name, block) == 0) {
        ScreenLayer layer(draw_viewer, nullptr);
        // A message while the file was read may have waited through a resize.
        if (view_window->bottom_row != status_row() - 1) redraw_layers();
        viewer_loop();
    }
    // The window may have followed the screen to another size meanwhile.
    if (view_window != nullptr) bottom_row = view_window->bottom_row;
    close_view();
    if (memory_available < available) memory_available = available;
    clear_rows(top_row, bottom_row);
}

}  // namespace kz
