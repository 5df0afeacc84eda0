// One frame of the terminal: the bytes that bring what the terminal shows up
// to the PC's text page, built in one buffer so that they go out in one
// write.
//
// The frame remembers what it sent: each cell's character and attribute,
// and which rows the terminal holds as its own blanks (after a clear, or
// rows that a scroll brought in). A frame sends only the cells that differ,
// with the few equal cells between two changes when they cost less than a
// move. A block of rows that moved up or down (a scrolled window) goes out
// as a scroll of the terminal's scroll region, so that only the rows that
// came in are sent. Attributes go out when they change, and the frame ends
// in the normal look (light grey on black in colour), which is what the
// curses library takes the terminal to be in: what it writes afterwards
// (its clear, its suspend and leaving) starts from there.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine/emulated/pc.h"

namespace host {

constexpr int PAGE_COLUMNS = 80;  // the fewest columns of a page, and of a terminal kz takes
constexpr int PAGE_MAX_ROWS = emulated::MAX_TEXT_ROWS;
constexpr int PAGE_MAX_COLUMNS = emulated::MAX_TEXT_COLUMNS;

enum class CursorLook : uint8_t { Hidden, Block, Underline };

// What the PC shows: its text page and its cursor.
struct PageView {
    const uint8_t* cells;  // rows × columns cells, character then attribute
    int rows;              // the PC's screen rows, at most PAGE_MAX_ROWS
    uint8_t cursor_row;
    uint8_t cursor_column;
    uint16_t cursor_shape;  // the BIOS cursor type: start line (with options) high, end line low
    int column_count = PAGE_COLUMNS;  // the PC's screen columns, PAGE_COLUMNS to PAGE_MAX_COLUMNS
    // Beside each cell, the Unicode character it shows in place of its byte's
    // glyph (emulated::shown_characters: 0 for none, emulated::CELL_TAIL for
    // the right half of a two-cell one); null where no cell has one.
    const uint32_t* characters = nullptr;
};

// How a BIOS cursor type looks: options bit 5 or 6 hide it; a cursor that
// starts in the upper half of the cell is a block, otherwise an underline.
CursorLook cursor_look(uint16_t shape);

// The four looks of a cell: bright (attribute bit 3) and reverse (a
// background without a foreground), each on or off.
constexpr int LOOKS = 4;
int look_of(uint8_t attribute);
constexpr int LOOK_BRIGHT = 1;
constexpr int LOOK_REVERSE = 2;

// How the terminal is driven: terminfo strings, empty where it has none.
struct TerminalControls {
    std::string move;                // cup: to a row and a column
    std::string clear;               // clear: every cell blank; empty when curses is to clear
    std::string scroll_region;       // csr: the rows that scroll, the top and bottom given
    std::string scroll_up_one;       // ind: at the region's foot, its rows move up by one
    std::string scroll_down_one;     // ri: at its head, they move down by one
    std::string scroll_up_by;        // indn: up by a number of rows
    std::string scroll_down_by;      // rin: down by a number of rows
    std::string hide_cursor;         // civis
    std::string show_cursor;         // cnorm
    std::string cursor_styles[2];    // the block's and the underline's, ready to send
    std::string margins_off;         // rmam, for the last cell of a terminal that wraps there
    std::string margins_on;          // smam
    bool wraps_at_corner = false;    // am without xenl: writing the last cell scrolls the screen
    std::string looks[LOOKS];        // all of each look, from plain: bold, reverse, colours
    bool colours = false;            // every cell has its colours, so none is a terminal's blank
    bool back_colour_erase = false;  // bce: rows that scroll in take the colours in use
    std::string glyphs[256];         // each byte as the terminal shows it
    bool unicode = false;            // the terminal takes UTF-8: a cell's own character goes out as itself
};

class TerminalFrame {
public:
    explicit TerminalFrame(const TerminalControls& controls);
    // The terminal shows nothing but its blanks (it was cleared): the next
    // frame draws every cell, and sends the cursor's place, visibility and
    // the attributes afresh.
    void cleared();
    // The same, with the next frame clearing the terminal first (in the
    // normal look, whose background fills the terminal where it can).
    void clear();
    // The bytes that bring a terminal of lines × columns (columns at least
    // the page's) up to the page: its cells, then the cursor's place,
    // visibility and style; empty when the terminal shows the page already.
    // A page of other columns than the last is drawn as after cleared().
    const std::string& frame(const PageView& page, int lines, int columns);
    // Whether a cursor style was ever sent (it is to be reset at the end).
    bool style_sent() const { return style_sent_; }

private:
    // A scroll of rows top to bottom by rows (up when positive).
    struct Scroll {
        int top = 0;
        int bottom = 0;
        int rows = 0;
    };

    uint32_t row_hash(const uint8_t* row, const uint32_t* characters) const;
    bool same_row(const uint8_t* cells, int row, int from) const;
    void take_characters(const PageView& page, int rows);
    void append_character(const uint32_t* characters, int column, int end);
    bool row_shown(const uint8_t* cells, int row) const;
    bool cell_shown(const uint8_t* cells, int row, int column) const;
    Scroll best_scroll(const uint8_t* cells, int rows, int columns) const;
    void send_scroll(const Scroll& scroll, int lines);
    void draw_row(const uint8_t* cells, int row, int lines, int columns);
    void draw_cells(const uint8_t* cells, int row, int first, int end, int lines, int columns);
    void move_to(int row, int column);
    void show_cursor(const PageView& page, int rows);
    void send_look(int look);

    TerminalControls controls_;
    bool standard_move_ = false;  // cup is the ANSI one, written without terminfo
    bool glyph_blank_[256] = {};  // the byte's glyph is a space
    std::string out_;
    int page_columns_ = PAGE_COLUMNS;  // the columns of the page shown, each row's cells
    int row_bytes_ = PAGE_COLUMNS * 2;
    uint8_t shown_[PAGE_MAX_ROWS * PAGE_MAX_COLUMNS * 2] = {};
    bool blank_[PAGE_MAX_ROWS] = {};  // the terminal's row holds its own blanks, whatever shown_ says
    uint32_t shown_characters_[PAGE_MAX_ROWS * PAGE_MAX_COLUMNS] = {};  // beside shown_: each cell's own character
    std::vector<uint32_t> want_characters_;    // the page's, rows × its columns (zeros where it has none)
    uint32_t shown_hash_[PAGE_MAX_ROWS] = {};  // each row of shown_ folded, for the rows not blank
    int cursor_row_ = -1;                      // where the terminal's cursor is; -1 when not known
    int cursor_column_ = -1;
    int look_ = -1;               // the look the terminal writes in; -1 when not known
    int visibility_ = -1;         // 0 hidden, 1 shown, -1 unknown
    bool clear_pending_ = false;  // the next frame begins with a clear
    CursorLook style_ = CursorLook::Hidden;
    bool style_sent_ = false;
};

}  // namespace host
