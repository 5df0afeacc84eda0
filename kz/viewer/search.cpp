// The search walks the lines one after another through the line index and
// the line fetch, so that it sees each line as it is shown (tabs as blanks,
// control characters as 7Fh and a letter) and holds no more text than the
// line buffer. Only a line that may show the key is fetched: one of the
// key's characters (the filter) is shown only from a few bytes as stored
// (bytes_shown_as), and a line without any of them is passed over. Going
// forward, one string search for each of them over the rest of the text
// buffer clears many lines at once; going backward, each line is searched
// on its own. A key without such a character fetches every line. Within a line the candidates are tried from the left going
// forward and from the right going backward, so that F2 finds the rightmost
// occurrence of the nearest line above.
#include "kz/viewer/search.h"

#include "kz/screen/key_codes.h"
#include "kz/screen/keys.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "kz/viewer/block.h"
#include "kz/viewer/line_fetch.h"
#include "kz/viewer/line_index.h"
#include "kz/viewer/view_render.h"
#include "machine/memory.h"
#include "runtime/memory.h"
#include "runtime/text.h"

namespace kz {

char search_key[SEARCH_KEY_BYTES];

namespace {

constexpr uint16_t KEY_CHARACTERS = SEARCH_KEY_BYTES - 1;
constexpr uint8_t SEARCH_LINE_KEY_COLUMN = 9;
constexpr uint32_t FLASH_TICKS = 28;
constexpr int16_t NO_MATCH = -1;
constexpr uint32_t LINES_BETWEEN_LOOKS = 256;  // lines searched between two looks at the clock and keys
const char NO_KEY[] = "No Search Key";
const char NOT_FOUND[] = "Search key not found";
const char NOT_ALL_SEARCHED[] = "Search key not found - Rest of File not Searched";
const char SEARCHING[] = "Searching Line";

// The column of the key in the fetched line, tried in the direction: from
// the left going forward, from the right going backward; NO_MATCH without.
int16_t match_in_line(uint16_t k, int16_t direction) {
    const LineBuffer& l = line_buffer;
    if (l.line_length < k) return NO_MATCH;
    auto last = static_cast<int16_t>(l.line_length - k);
    int16_t m = direction > 0 ? 0 : last;
    for (; m >= 0 && m <= last; m = static_cast<int16_t>(m + direction)) {
        if (l.line_text[m] == search_key[0] && runtime::mem_compare(l.line_text + m, search_key, k) == 0) return m;
    }
    return NO_MATCH;
}

// The search line on the status row: the direction, "SEARCH: " and the key, the
// key cut at the last column.
void show_search_line(int16_t direction, uint16_t k) {
    show_bottom_text(direction > 0 ? "+SEARCH: " : "-SEARCH: ", 0);
    uint16_t room = last_column() + 1 - SEARCH_LINE_KEY_COLUMN;
    write_chars(search_key, k < room ? k : room, ATTR_BRIGHT);
}

// The key over the match on window row 0, only as far as the last column:
// write_chars would go on into the next row.
void draw_key(int16_t column, uint16_t k, uint16_t attribute) {
    auto room = static_cast<uint16_t>(window_columns() - column);
    place_cursor(0, column);
    write_chars(search_key, k < room ? k : room, attribute);
}

// Brings line n to window row 0 with the match at column m in view, and
// flashes the key there while the rest of the window is drawn.
void show_match(uint32_t n, int16_t m, uint16_t k) {
    ViewWindow& w = *view_window;
    ViewPosition& view = *w.view;
    view.top_line = n;
    int32_t v = int32_t{m} - view.column_offset;
    if (v < 0 || v >= window_columns()) {
        view.column_offset = m;
        v = 0;
    }
    auto column = static_cast<int16_t>(v);
    clear_rows(w.top_row, w.bottom_row);
    eof_rows = 0;
    draw_view_rows(0, 0);
    draw_key(column, k, ATTR_BRIGHT);
    uint32_t start = read_ticks();
    draw_view_rows(1, last_window_row());
    while (ticks_since(start) < FLASH_TICKS) idle_hook();
    // The key goes back to the attribute of its line, which is bright when
    // the line belongs to the marked block.
    bool marked = block_first <= n && n <= block_last;
    draw_key(column, k, marked ? ATTR_BRIGHT : ATTR_NORMAL);
}

}  // namespace

void reset_search() { search_key[0] = '\0'; }

void search_command() {
    char entry[SEARCH_KEY_BYTES];
    if (!prompt_line("Enter Searchkey : ", entry, KEY_CHARACTERS, false, SCAN_F5)) return;
    runtime::text_copy(search_key, entry);
    search_view(SEARCH_FORWARD);
    set_cursor(status_row(), 0);
    show_menu_line(VIEWER_KEYS_LINE);
}

namespace {

// The bytes as stored that the filter character is shown from; none: no filter.
struct Filter {
    uint16_t count;
    uint8_t bytes[SHOWN_AS_BYTES];
};

Filter filter;
// Going forward: the bytes from clear_from up to clear_to hold none of the
// filter's.
uint32_t clear_from;
uint32_t clear_to;

// The key's character shown from the fewest bytes. Only the first, or one
// after a 7Fh, can be shown by a control character's mark (7Fh and the
// letter) in a match.
void choose_filter(uint16_t k) {
    filter.count = 0;
    clear_from = clear_to = 0;
    for (uint16_t i = 0; i < k; i++) {
        uint8_t bytes[SHOWN_AS_BYTES];
        bool marked = i == 0 || static_cast<uint8_t>(search_key[i - 1]) == CONTROL_MARK;
        uint16_t count = bytes_shown_as(static_cast<uint8_t>(search_key[i]), marked, bytes);
        if (count != 0 && (filter.count == 0 || count < filter.count)) {
            filter.count = count;
            runtime::mem_copy(filter.bytes, bytes, count);
        }
    }
}

// The lines from n on, a counted one, that hold none of the filter's bytes
// before their line feed or the end of the text: 0 when line n may show the
// key, or where the text buffer cannot say (the file ended or changed: the
// fetch tells then). Backward only line n is looked at; forward also the
// lines after it that end in the clear bytes of the text buffer, which the
// count has been through already when it ends there (the usual case: it
// counts a buffer at a time, just ahead of the search), so that their line
// feeds are not looked for again. The view then knows where the next line
// starts. Going forward, the part of line n known clear is not read again:
// a line that began in the buffer before is read on from where it was left.
uint32_t lines_without_key(ViewPosition& view, uint32_t n, int16_t direction) {
    if (filter.count == 0) return 0;
    BlockCache& b = block_cache;
    uint32_t start = line_start(view, n);
    uint32_t position = start;
    if (direction > 0 && position >= clear_from && position < clear_to) position = clear_to;
    for (;;) {
        if (!load_position(position)) return 0;
        uint16_t i = b.read_index;
        auto end = static_cast<uint16_t>(i + machine::find_byte(b.text + i, '\n', static_cast<uint16_t>(b.text_end - i)));
        if (position < clear_from || b.loaded_start + end > clear_to) {
            uint16_t first = direction > 0 ? b.text_end : end;
            for (uint16_t f = 0; f < filter.count; f++) {
                first = static_cast<uint16_t>(i + machine::find_byte(b.text + i, filter.bytes[f], static_cast<uint16_t>(first - i)));
            }
            if (first < end) return 0;
            clear_from = start;
            clear_to = b.loaded_start + first;
        }
        position = b.loaded_start + end;
        if (end == b.valid_bytes) continue;
        if (b.text[end] != '\n') return 1;
        const LineCount& c = viewed_file.count;
        uint32_t passed = 1;
        auto p = static_cast<uint16_t>(end + 1);
        if (direction > 0 && c.next_start <= clear_to && c.next_start - b.loaded_start <= b.valid_bytes) {
            passed = c.lines - n;
            p = static_cast<uint16_t>(c.next_start - b.loaded_start);
        }
        auto limit = static_cast<uint16_t>(direction > 0 ? clear_to - b.loaded_start : 0);
        while (p < limit) {
            auto rest = static_cast<uint16_t>(limit - p);
            uint16_t j = machine::find_byte(b.text + p, '\n', rest);
            if (j == rest) break;
            p = static_cast<uint16_t>(p + j + 1);
            passed++;
        }
        view.known_line = n + passed;
        view.known_start = b.loaded_start + p;
        return passed;
    }
}

// Line n searched: true with the match shown.
bool search_line(uint32_t n, uint16_t k, int16_t direction) {
    fetch_line_at(*view_window->view, n);
    int16_t m = match_in_line(k, direction);
    if (m == NO_MATCH) return false;
    show_match(n, m, k);
    return true;
}

// Whether the search goes on after lines first to last: every
// LINES_BETWEEN_LOOKS lines the user may stop a long one.
bool goes_on(uint32_t first, uint32_t last) {
    bool look = first % LINES_BETWEEN_LOOKS == 0 || first / LINES_BETWEEN_LOOKS != last / LINES_BETWEEN_LOOKS;
    return !look || long_work_goes_on(SEARCHING, last);
}

// From the line below the top line on, as far as the lines go.
bool search_forward(uint16_t k) {
    ViewPosition& view = *view_window->view;
    uint32_t top = view.top_line;
    for (uint32_t n = top + 1; n > top && reach_line(n);) {
        uint32_t passed = lines_without_key(view, n, SEARCH_FORWARD);
        if (passed == 0 && search_line(n, k, SEARCH_FORWARD)) return true;
        uint32_t last = n + (passed == 0 ? 0 : passed - 1);
        if (!goes_on(n, last)) return false;
        n = last + 1;
    }
    return false;
}

// From the line above the top line back; lines past the end, which are
// empty, are passed over.
bool search_backward(uint16_t k) {
    ViewPosition& view = *view_window->view;
    uint32_t top = view.top_line;
    if (top == 0) return false;
    uint32_t n = top - 1;
    if (!reach_line(n)) {
        if (counted_lines() == 0) return false;
        n = counted_lines() - 1;
    }
    for (;; n--) {
        if (lines_without_key(view, n, SEARCH_BACKWARD) == 0 && search_line(n, k, SEARCH_BACKWARD)) return true;
        if (n == 0 || !goes_on(n, n)) return false;
    }
}

}  // namespace

void search_view(int16_t direction) {
    clear_row(status_row());
    uint16_t k = runtime::text_length(search_key);
    if (k == 0) {
        show_message(NO_KEY, VIEWER_KEYS_LINE);
        return;
    }
    show_search_line(direction, k);
    choose_filter(k);
    begin_long_work();
    bool found = direction > 0 ? search_forward(k) : search_backward(k);
    bool stopped = long_work_stopped();
    end_long_work();
    if (found) return;
    // Lines that the user stopped the search before, or that a changed file
    // no longer gives, were not searched: "not found" would be wrong about
    // the file.
    bool cut_short = stopped || viewed_file.changed;
    show_message(cut_short ? NOT_ALL_SEARCHED : NOT_FOUND, VIEWER_KEYS_LINE);
}

}  // namespace kz
