#include "host/terminal/terminal_frame.h"

#include <curses.h>

#include <cstring>

#include "machine/emulated/cell_characters.h"
#include "machine/emulated/cp437.h"

namespace host {

namespace {

constexpr int LOOK_NORMAL = 0;
// Equal cells between two changes are sent again up to this many: a move
// costs about as many bytes.
constexpr int MAX_GAP_CELLS = 5;
// A scroll costs about two rows' worth of moves: fewer changed rows that it
// spares are sent as they are.
constexpr int MIN_SCROLL_GAIN = 2;
const char STANDARD_MOVE[] = "\x1b[%i%p1%d;%p2%dH";

void append_number(std::string& out, int value) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) out += digits[--n];
}

// The text without its delays ("$<5>", "$<2*/>"): they were for terminals
// on slow lines, which no pseudo-terminal is, and curses leaves them out
// too on a terminal with flow control.
std::string without_delays(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; p++) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

void append_parameters(std::string& out, const std::string& format, int first, int second = 0) {
    const char* bytes = tiparm(format.c_str(), first, second);
    if (bytes != nullptr) out += without_delays(bytes);
}

}  // namespace

// A row's cells folded into a number, so that rows are compared with each
// other in the search for a scroll without going through all their bytes.
// A row of an odd number of cells ends in one cell of its own.
// A cell's own character goes in with its column.
uint32_t TerminalFrame::row_hash(const uint8_t* row, const uint32_t* characters) const {
    uint32_t hash = 2166136261u;
    int i = 0;
    for (; i + 4 <= row_bytes_; i += 4) {
        uint32_t word;
        std::memcpy(&word, row + i, sizeof word);
        hash = (hash ^ word) * 16777619u;
    }
    if (i < row_bytes_) hash = (hash ^ (row[i] | row[i + 1] << 8)) * 16777619u;
    for (int column = 0; column < row_bytes_ / 2; column++) {
        if (characters[column] != 0) hash = (hash ^ characters[column] ^ static_cast<uint32_t>(column) << 22) * 16777619u;
    }
    return hash;
}

// Row row of the page is what the terminal shows on row from.
bool TerminalFrame::same_row(const uint8_t* cells, int row, int from) const {
    int columns = row_bytes_ / 2;
    return std::memcmp(cells + row * row_bytes_, shown_ + from * row_bytes_, row_bytes_) == 0 &&
           std::memcmp(want_characters_.data() + row * columns, shown_characters_ + from * columns,
                       columns * sizeof(uint32_t)) == 0;
}

// The page's own characters, or none.
void TerminalFrame::take_characters(const PageView& page, int rows) {
    size_t cells = static_cast<size_t>(rows) * (row_bytes_ / 2);
    if (page.characters == nullptr) {
        want_characters_.assign(cells, 0);
    } else {
        want_characters_.assign(page.characters, page.characters + cells);
    }
}

CursorLook cursor_look(uint16_t shape) {
    uint8_t start = shape >> 8;
    uint8_t end = shape & 0x1F;
    if ((start & 0x60) != 0) return CursorLook::Hidden;
    return (start & 0x1F) * 2 <= end ? CursorLook::Block : CursorLook::Underline;
}

int look_of(uint8_t attribute) {
    bool bright = (attribute & 0x08) != 0;
    bool reverse = (attribute & 0x70) != 0 && (attribute & 0x07) == 0;
    return (bright ? LOOK_BRIGHT : 0) | (reverse ? LOOK_REVERSE : 0);
}

TerminalFrame::TerminalFrame(const TerminalControls& controls) : controls_(controls) {
    for (std::string* text :
         {&controls_.clear, &controls_.scroll_up_one, &controls_.scroll_down_one, &controls_.hide_cursor,
          &controls_.show_cursor, &controls_.cursor_styles[0], &controls_.cursor_styles[1],
          &controls_.margins_off, &controls_.margins_on, &controls_.looks[0], &controls_.looks[1],
          &controls_.looks[2], &controls_.looks[3]}) {
        *text = without_delays(text->c_str());
    }
    standard_move_ = controls_.move == STANDARD_MOVE;
    for (int b = 0; b < 256; b++) glyph_blank_[b] = controls_.glyphs[b] == " ";
    cleared();
}

void TerminalFrame::clear() {
    cleared();
    clear_pending_ = true;
}

void TerminalFrame::cleared() {
    for (bool& blank : blank_) blank = true;
    cursor_row_ = -1;
    cursor_column_ = -1;
    look_ = -1;
    visibility_ = -1;
}

// A cell the terminal shows already: the same character and attribute, or,
// on a row of the terminal's blanks, a blank that looks like them (none
// does in colour, where every cell has its colours).
bool TerminalFrame::cell_shown(const uint8_t* cells, int row, int column) const {
    const uint8_t* want = cells + row * row_bytes_ + column * 2;
    size_t at = static_cast<size_t>(row) * (row_bytes_ / 2) + column;
    if (blank_[row]) {
        return !controls_.colours && glyph_blank_[want[0]] && look_of(want[1]) == 0 && want_characters_[at] == 0;
    }
    const uint8_t* have = shown_ + row * row_bytes_ + column * 2;
    return have[0] == want[0] && have[1] == want[1] && shown_characters_[at] == want_characters_[at];
}

bool TerminalFrame::row_shown(const uint8_t* cells, int row) const {
    if (!blank_[row]) return same_row(cells, row, row);
    for (int column = 0; column < page_columns_; column++) {
        if (!cell_shown(cells, row, column)) return false;
    }
    return true;
}

// The scroll that spares the most changed rows: for each distance, the
// longest run of rows that the terminal shows that far below (or above).
// Its rows are 0 when none spares MIN_SCROLL_GAIN, or the terminal cannot
// scroll a region.
TerminalFrame::Scroll TerminalFrame::best_scroll(const uint8_t* cells, int rows, int columns) const {
    Scroll best;
    if (controls_.scroll_region.empty()) return best;
    // Columns beyond the page's in rows that came in would keep the
    // terminal's own background instead of black.
    if (controls_.colours && !controls_.back_colour_erase && columns > page_columns_) return best;
    bool changed[PAGE_MAX_ROWS];
    uint32_t want[PAGE_MAX_ROWS];
    uint32_t have[PAGE_MAX_ROWS];
    int changes = 0;
    for (int r = 0; r < rows; r++) {
        changed[r] = !row_shown(cells, r);
        changes += changed[r] ? 1 : 0;
    }
    if (changes < MIN_SCROLL_GAIN) return best;
    for (int r = 0; r < rows; r++) {
        have[r] = blank_[r] ? 0 : shown_hash_[r];
        want[r] = changed[r] || blank_[r] ? row_hash(cells + r * row_bytes_, want_characters_.data() + r * (row_bytes_ / 2)) : have[r];
    }
    // The distances at which changed rows could have come from: only those
    // that at least MIN_SCROLL_GAIN of them share are tried.
    int votes[2 * PAGE_MAX_ROWS] = {};
    for (int r = 0; r < rows; r++) {
        if (!changed[r]) continue;
        for (int from = 0; from < rows; from++) {
            if (from != r && !blank_[from] && have[from] == want[r]) votes[from - r + PAGE_MAX_ROWS]++;
        }
    }
    bool up = !controls_.scroll_up_one.empty() || !controls_.scroll_up_by.empty();
    bool down = !controls_.scroll_down_one.empty() || !controls_.scroll_down_by.empty();
    int best_gain = MIN_SCROLL_GAIN - 1;
    for (int distance = 1; distance < rows; distance++) {
        for (int shift : {distance, -distance}) {
            if ((shift > 0 && !up) || (shift < 0 && !down)) continue;
            if (votes[shift + PAGE_MAX_ROWS] < MIN_SCROLL_GAIN) continue;
            int run_start = -1;
            int gain = 0;
            for (int r = 0; r <= rows; r++) {
                int from = r + shift;
                bool moved = r < rows && from >= 0 && from < rows && !blank_[from] && want[r] == have[from] &&
                             same_row(cells, r, from);
                if (moved) {
                    if (run_start < 0) {
                        run_start = r;
                        gain = 0;
                    }
                    gain += changed[r] ? 1 : 0;
                    continue;
                }
                if (run_start >= 0 && gain > best_gain) {
                    best_gain = gain;
                    best.rows = shift;
                    best.top = shift > 0 ? run_start : run_start + shift;
                    best.bottom = shift > 0 ? r - 1 + shift : r - 1;
                }
                run_start = -1;
            }
        }
    }
    return best;
}

// The region's rows move by the scroll; those that come in are the
// terminal's blanks, in the normal look where it fills them with the
// colours in use.
void TerminalFrame::send_scroll(const Scroll& scroll, int lines) {
    send_look(LOOK_NORMAL);
    append_parameters(out_, controls_.scroll_region, scroll.top, scroll.bottom);
    int count = scroll.rows > 0 ? scroll.rows : -scroll.rows;
    cursor_row_ = -1;  // a new region leaves the cursor anywhere
    move_to(scroll.rows > 0 ? scroll.bottom : scroll.top, 0);
    const std::string& by = scroll.rows > 0 ? controls_.scroll_up_by : controls_.scroll_down_by;
    const std::string& one = scroll.rows > 0 ? controls_.scroll_up_one : controls_.scroll_down_one;
    if (!by.empty() && (count > 1 || one.empty())) {
        append_parameters(out_, by, count);
    } else {
        for (int i = 0; i < count; i++) out_ += one;
    }
    append_parameters(out_, controls_.scroll_region, 0, lines - 1);
    cursor_row_ = -1;
    cursor_column_ = -1;
    uint8_t* base = shown_;
    const size_t row_characters = static_cast<size_t>(row_bytes_ / 2) * sizeof shown_characters_[0];
    int kept = scroll.bottom - scroll.top + 1 - count;
    int moved_to = scroll.rows > 0 ? scroll.top : scroll.top + count;
    int moved_from = scroll.rows > 0 ? scroll.top + count : scroll.top;
    std::memmove(reinterpret_cast<uint8_t*>(shown_characters_) + moved_to * row_characters,
                 reinterpret_cast<uint8_t*>(shown_characters_) + moved_from * row_characters, kept * row_characters);
    if (scroll.rows > 0) {
        std::memmove(base + scroll.top * row_bytes_, base + (scroll.top + count) * row_bytes_,
                     static_cast<size_t>(scroll.bottom - scroll.top + 1 - count) * row_bytes_);
        std::memmove(blank_ + scroll.top, blank_ + scroll.top + count,
                     static_cast<size_t>(scroll.bottom - scroll.top + 1 - count));
        std::memmove(shown_hash_ + scroll.top, shown_hash_ + scroll.top + count,
                     static_cast<size_t>(scroll.bottom - scroll.top + 1 - count) * sizeof shown_hash_[0]);
        for (int r = scroll.bottom - count + 1; r <= scroll.bottom; r++) blank_[r] = true;
    } else {
        std::memmove(base + (scroll.top + count) * row_bytes_, base + scroll.top * row_bytes_,
                     static_cast<size_t>(scroll.bottom - scroll.top + 1 - count) * row_bytes_);
        std::memmove(blank_ + scroll.top + count, blank_ + scroll.top,
                     static_cast<size_t>(scroll.bottom - scroll.top + 1 - count));
        std::memmove(shown_hash_ + scroll.top + count, shown_hash_ + scroll.top,
                     static_cast<size_t>(scroll.bottom - scroll.top + 1 - count) * sizeof shown_hash_[0]);
        for (int r = scroll.top; r < scroll.top + count; r++) blank_[r] = true;
    }
}

void TerminalFrame::move_to(int row, int column) {
    if (row == cursor_row_ && column == cursor_column_) return;
    if (standard_move_) {
        out_ += "\x1b[";
        append_number(out_, row + 1);
        out_ += ';';
        append_number(out_, column + 1);
        out_ += 'H';
    } else {
        append_parameters(out_, controls_.move, row, column);
    }
    cursor_row_ = row;
    cursor_column_ = column;
}

void TerminalFrame::send_look(int look) {
    if (look == look_) return;
    out_ += controls_.looks[look];
    look_ = look;
}

// Cells first to end - 1 of the row, from one move. The last cell of a
// terminal that scrolls when it is written goes with the margins off, or
// is left as it is where they cannot be turned off.
void TerminalFrame::draw_cells(const uint8_t* cells, int row, int first, int end, int lines, int columns) {
    move_to(row, first);
    const uint8_t* cell = cells + row * row_bytes_ + first * 2;
    const uint32_t* characters = want_characters_.data() + row * (row_bytes_ / 2);
    for (int column = first; column < end; column++, cell += 2) {
        bool corner = controls_.wraps_at_corner && row == lines - 1 && column == columns - 1;
        if (corner && (controls_.margins_off.empty() || controls_.margins_on.empty())) continue;
        send_look(look_of(cell[1]));
        if (corner) out_ += controls_.margins_off;
        if (characters[column] == 0) {
            out_ += controls_.glyphs[cell[0]];
        } else {
            append_character(characters, column, end);
            if (characters[column] != emulated::CELL_TAIL && column + 1 < end && characters[column + 1] == emulated::CELL_TAIL &&
                emulated::character_cells(characters[column]) == 2) {
                column++;
                cell += 2;
            }
        }
        if (corner) out_ += controls_.margins_on;
    }
    cursor_column_ = end;
    // Past the terminal's last column the cursor waits to wrap, or has.
    if (end >= columns) cursor_row_ = cursor_column_ = -1;
}

// A cell's own character: a two-cell one with its right half in the cells
// drawn, a one-cell one as it is; a half without its other half, and a
// character of no width of its own, as a blank, which is what a terminal
// leaves of a wide character when one of its halves is written over. A
// terminal without UTF-8 shows "?" for the character.
void TerminalFrame::append_character(const uint32_t* characters, int column, int end) {
    uint32_t c = characters[column];
    int cells = c == emulated::CELL_TAIL ? 0 : emulated::character_cells(c);
    bool whole = cells == 1 || (cells == 2 && column + 1 < end && characters[column + 1] == emulated::CELL_TAIL);
    // What the terminal would take as a control, as no character or as a
    // change of the line's direction never goes out as itself.
    bool printable = emulated::shown_as_itself(c);
    if (!whole) {
        out_ += ' ';
    } else if (!controls_.unicode || !printable) {
        out_ += cells == 2 ? "? " : "?";
    } else {
        emulated::append_utf8(out_, c);
    }
}

void TerminalFrame::draw_row(const uint8_t* cells, int row, int lines, int columns) {
    if (!blank_[row] && row_shown(cells, row)) return;
    const uint8_t* want = cells + row * row_bytes_;
    const uint8_t* have = shown_ + row * row_bytes_;
    const uint32_t* want_characters = want_characters_.data() + row * (row_bytes_ / 2);
    uint32_t* have_characters = shown_characters_ + row * (row_bytes_ / 2);
    bool blank = blank_[row];
    auto shown = [&](int column) { return cell_shown(cells, row, column); };
    // A right half, what the terminal shows or is to show, is drawn with
    // its left half, so that a wide character is always written whole.
    auto tail = [&](int column) {
        return column < page_columns_ &&
               (want_characters[column] == emulated::CELL_TAIL || (!blank && have_characters[column] == emulated::CELL_TAIL));
    };
    for (int column = 0; column < page_columns_;) {
        // Four cells at a time over what the terminal shows already.
        if (!blank && column + 4 <= page_columns_ && std::memcmp(have + column * 2, want + column * 2, 8) == 0 &&
            std::memcmp(have_characters + column, want_characters + column, 4 * sizeof(uint32_t)) == 0) {
            column += 4;
            continue;
        }
        if (shown(column)) {
            column++;
            continue;
        }
        int end = column + 1;
        for (int next = end; next < page_columns_ && next - end < MAX_GAP_CELLS; next++) {
            if (!shown(next)) end = next + 1;
        }
        if (column > 0 && tail(column)) column--;
        while (tail(end)) end++;
        draw_cells(cells, row, column, end, lines, columns);
        column = end;
    }
    std::memcpy(shown_ + row * row_bytes_, want, row_bytes_);
    std::memcpy(have_characters, want_characters, (row_bytes_ / 2) * sizeof(uint32_t));
    shown_hash_[row] = row_hash(want, want_characters);
    blank_[row] = false;
}

// The cursor stands at the page's cursor, kept inside the page.
void TerminalFrame::show_cursor(const PageView& page, int rows) {
    CursorLook look = cursor_look(page.cursor_shape);
    int visibility = look == CursorLook::Hidden ? 0 : 1;
    move_to(page.cursor_row < rows ? page.cursor_row : rows - 1,
            page.cursor_column < page_columns_ ? page.cursor_column : page_columns_ - 1);
    if (visibility != visibility_) {
        out_ += visibility == 1 ? controls_.show_cursor : controls_.hide_cursor;
        visibility_ = visibility;
    }
    if (look == CursorLook::Hidden || (look == style_ && style_sent_)) return;
    const std::string& style = controls_.cursor_styles[look == CursorLook::Block ? 0 : 1];
    if (style.empty()) return;
    out_ += style;
    style_ = look;
    style_sent_ = true;
}

const std::string& TerminalFrame::frame(const PageView& page, int lines, int columns) {
    out_.clear();
    int rows = page.rows < lines ? page.rows : lines;
    int page_columns = page.column_count < columns ? page.column_count : columns;
    if (page_columns < PAGE_COLUMNS) page_columns = PAGE_COLUMNS;
    if (page_columns != page_columns_ || page.column_count * 2 != row_bytes_) {
        page_columns_ = page_columns;
        row_bytes_ = page.column_count * 2;
        cleared();
    }
    if (clear_pending_) {
        send_look(LOOK_NORMAL);
        out_ += controls_.clear;
        clear_pending_ = false;
    }
    // A cursor about to hide goes before the cells, so that it is not seen
    // travelling over them.
    if (cursor_look(page.cursor_shape) == CursorLook::Hidden && visibility_ != 0) {
        out_ += controls_.hide_cursor;
        visibility_ = 0;
    }
    take_characters(page, rows);
    Scroll scroll = best_scroll(page.cells, rows, columns);
    if (scroll.rows != 0) send_scroll(scroll, lines);
    for (int row = 0; row < rows; row++) draw_row(page.cells, row, lines, columns);
    if (look_ >= 0) send_look(LOOK_NORMAL);
    show_cursor(page, rows);
    return out_;
}

}  // namespace host
