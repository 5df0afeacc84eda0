// Drawing the window and moving it.
#include "kz/viewer/view_render.h"

#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "kz/core/heap.h"
#include "kz/viewer/block.h"
#include "kz/viewer/line_fetch.h"
#include "kz/viewer/line_index.h"
#include "kz/viewer/text_view.h"
#include "machine/video.h"

namespace kz {

// Maps file lines onto the rows of the screen window. A row finds its line through the index
// cursor in ViewPosition, fetches it into the shared line_buffer and writes the part under the
// window's columns. Leading blanks are skipped, so a row must be blank before it is drawn, and the
// moves clear or scroll first. eof_rows is carried from one move to the next. Drawing and moving
// need a successful open_view_window, since they use view_window untested.
ViewWindow* view_window;
int16_t eof_rows;
ViewSteps view_steps;

namespace {

const char EOF_MARK[] = "**EOF** ";
constexpr int16_t EOF_MARK_LENGTH = 8;
const char MAX_LINE[] = "Maximum line number exceeded";

// The visible length of the fetched line from column_offset: the line feed
// (or a cut line's last character) is not shown, and a line that runs past
// the right edge ends at the last non-blank cell of the window.
int16_t visible_length(int16_t column_offset) {
    const LineBuffer& l = line_buffer;
    int32_t length = int32_t{l.line_length} - 1 - column_offset;
    if (length < 0) return 0;
    if (length >= window_columns()) {
        int32_t end = window_columns() + column_offset;
        while (end > column_offset && l.line_text[end - 1] == ' ') end--;
        length = end - column_offset;
    }
    return static_cast<int16_t>(length);
}

// Draws visible characters from first to last (window columns) of the text
// that starts at the window's left edge.
void draw_span(int16_t row, const char* text, int16_t length, uint16_t attribute) {
    int16_t first = 0;
    while (first < length && text[first] == ' ') first++;
    if (first >= window_columns() || first >= length) return;
    place_cursor(row, first);
    write_chars(text + first, static_cast<uint16_t>(length - first), attribute);
}

// The characters beside the cells drawn (in the UTF-8 view) given to the
// screen, which shows them in the cells' place.
void show_characters(int16_t row, int16_t column_offset, int16_t length) {
    const LineBuffer& l = line_buffer;
    if (!utf8_view()) return;
    for (int16_t i = 0; i < length; i++) {
        auto cell = static_cast<uint8_t>(l.line_text[column_offset + i]);
        if (cell != machine::CHARACTER_CELL && cell != machine::CHARACTER_TAIL) continue;
        place_cursor(row, i);
        machine::video_show_character(l.line_characters[column_offset + i]);
    }
}

// The fetched line on the row, bright when it belongs to the marked block.
void draw_fetched(int16_t row, bool marked) {
    int16_t column_offset = view_window->view->column_offset;
    int16_t length = visible_length(column_offset);
    if (length == 0) return;
    draw_span(row, line_buffer.line_text + column_offset, length, marked ? ATTR_BRIGHT : ATTR_NORMAL);
    show_characters(row, column_offset, length);
}

void draw_eof_mark(int16_t row) {
    if (eof_rows == 0 && view_window->view->column_offset == 0) draw_span(row, EOF_MARK, EOF_MARK_LENGTH, ATTR_NORMAL);
    eof_rows++;
}

void draw_row(int16_t row) {
    ViewPosition& view = *view_window->view;
    uint32_t n = view.top_line + static_cast<uint32_t>(row);
    if (seek_line(view, n) != 0) {
        draw_eof_mark(row);
        return;
    }
    fetch_line();
    draw_fetched(row, block_first <= n && n <= block_last);
}

// top_line becomes top: moves of less than a window scroll and draw the
// rows that come in, longer ones draw the window whole.
void move_top(uint32_t top) {
    ViewWindow& w = *view_window;
    ViewPosition& view = *w.view;
    uint32_t was = view.top_line;
    view.top_line = top;
    auto rows = static_cast<uint32_t>(last_window_row());
    if (top == was) return;
    if (top > was && top - was <= rows) {
        auto d = static_cast<uint8_t>(top - was);
        scroll_rows(SCROLL_UP, w.top_row, w.bottom_row, d);
        draw_view_rows(static_cast<int16_t>(last_window_row() + 1 - d), last_window_row());
    } else if (top < was && was - top <= rows) {
        auto d = static_cast<uint8_t>(was - top);
        scroll_rows(SCROLL_DOWN, w.top_row, w.bottom_row, d);
        draw_view_rows(0, static_cast<int16_t>(d - 1));
    } else {
        clear_rows(w.top_row, w.bottom_row);
        draw_view_rows(0, last_window_row());
    }
}

}  // namespace

int16_t open_view_window(uint8_t top_row, uint8_t bottom_row) {
    auto* window = static_cast<ViewWindow*>(allocate_raw(sizeof(ViewWindow) + sizeof(ViewPosition)));
    if (window == nullptr) return -1;
    auto* view = reinterpret_cast<ViewPosition*>(window + 1);
    *view = {};
    *window = {view, 0, last_column(), top_row, bottom_row};
    view_window = window;
    view_steps = {LINE_STEP, static_cast<int16_t>(bottom_row - top_row + 1), static_cast<int16_t>(window_columns() / 2)};
    eof_rows = 0;
    return 0;
}

int16_t last_window_row() { return static_cast<int16_t>(view_window->bottom_row - view_window->top_row); }

uint32_t max_top_line() { return NO_LINE - 1 - static_cast<uint32_t>(last_window_row()); }

int16_t window_columns() { return static_cast<int16_t>(view_window->right_column - view_window->left_column + 1); }

// A step the user set with Modify stays as it was.
void resize_view_window(uint8_t bottom_row) {
    int16_t rows = static_cast<int16_t>(last_window_row() + 1);
    int16_t half = static_cast<int16_t>(window_columns() / 2);
    view_window->bottom_row = bottom_row;
    view_window->right_column = last_column();
    if (view_steps.page_step == rows) view_steps.page_step = static_cast<int16_t>(last_window_row() + 1);
    if (view_steps.column_step == half) view_steps.column_step = static_cast<int16_t>(window_columns() / 2);
}

void close_view_window() {
    if (view_window != nullptr) release(view_window);
    view_window = nullptr;
    eof_rows = 0;
}

void draw_view_rows(int16_t first, int16_t last) {
    for (int16_t r = first; r <= last; r++) draw_row(r);
}

void draw_last_page(const uint32_t* starts) {
    ViewWindow& w = *view_window;
    int16_t rows = last_window_row();
    clear_rows(w.top_row, w.bottom_row);
    eof_rows = 0;
    for (int16_t r = 0; r < rows; r++) {
        if (!load_position(starts[r])) block_cache.loaded_handle = 0;
        fetch_line();
        draw_fetched(r, false);
    }
    draw_eof_mark(rows);
}

void redraw_view() {
    clear_rows(view_window->top_row, view_window->bottom_row);
    // The count belongs to top_line, which has not moved, so it is restored; the zero in between
    // lets the marker be drawn again.
    int16_t kept = eof_rows;
    eof_rows = 0;
    draw_view_rows(0, last_window_row());
    eof_rows = kept;
}

void scroll_view(int32_t d) {
    ViewPosition& view = *view_window->view;
    if (eof_rows > 0 && d > 0 && eof_rows + d > last_window_row()) return;
    uint32_t top = view.top_line;
    if (d > 0 && static_cast<uint32_t>(d) > max_top_line() - top) {
        show_message(MAX_LINE, VIEWER_KEYS_LINE);
        return;
    }
    if (d < 0 && static_cast<uint32_t>(-d) > top) d = -static_cast<int32_t>(top);
    if (d < 0) eof_rows = static_cast<int16_t>(eof_rows + d < 0 ? 0 : eof_rows + d);
    move_top(d >= 0 ? top + static_cast<uint32_t>(d) : top - static_cast<uint32_t>(-d));
}

// A move of more lines than a signed 32-bit step holds only comes in files
// of billions of lines, and there the end is never in the window.
void goto_line(uint32_t n) {
    constexpr uint32_t LONGEST_STEP = 0x7FFFFFFF;
    uint32_t top = view_window->view->top_line;
    if (n >= top && n - top <= LONGEST_STEP) {
        scroll_view(static_cast<int32_t>(n - top));
    } else if (n < top && top - n <= LONGEST_STEP) {
        scroll_view(-static_cast<int32_t>(top - n));
    } else if (n > max_top_line()) {
        show_message(MAX_LINE, VIEWER_KEYS_LINE);
    } else {
        eof_rows = 0;
        move_top(n);
    }
}

void shift_view(int16_t d) {
    ViewPosition& view = *view_window->view;
    int32_t column = int32_t{view.column_offset} + d;
    if (column < 0) column = 0;
    if (column > MAX_COLUMN_OFFSET) column = MAX_COLUMN_OFFSET;
    view.column_offset = static_cast<int16_t>(column);
    redraw_view();
}

void place_cursor(int16_t row, int16_t column) {
    set_cursor(static_cast<uint8_t>(view_window->top_row + row), static_cast<uint8_t>(view_window->left_column + column));
}

}  // namespace kz
