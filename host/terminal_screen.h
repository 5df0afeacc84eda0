// The PC's text page shown in the terminal through the curses library.
//
// The page (80 columns of cells of character and attribute, by as many rows
// as the terminal has, up to the PC's most) stands at the top left of the
// terminal; the PC is given the terminal's height as its screen's rows, and
// is given them anew when the terminal is resized. Each show compares the page with what was shown last and
// hands only the changed cells to curses, which works out the bytes to send:
// with line moves allowed (idlok), a window whose rows moved up or down by
// one is sent as a scroll of the terminal's scroll region, not as new rows.
// A terminal smaller than kz's smallest screen gets a notice in its place
// until it is large enough again; keys typed meanwhile are dropped, since the
// user cannot see what they would do.
#pragma once
#include <cstdint>
#include <string>

#include "host/terminal_keys.h"
#include "kz/screen/screen.h"
#include "machine/emulated/pc.h"

namespace host {

constexpr int PAGE_COLUMNS = 80;
constexpr int PAGE_ROWS = emulated::DEFAULT_TEXT_ROWS;  // the page of a PC that is told nothing
constexpr int PAGE_MIN_ROWS = kz::MIN_ROWS;              // a terminal of fewer gets the notice
constexpr int PAGE_MAX_ROWS = emulated::MAX_TEXT_ROWS;

enum class CursorLook : uint8_t { Hidden, Block, Underline };

// What the PC shows: its text page and its cursor.
struct PageView {
    const uint8_t* cells;  // rows × PAGE_COLUMNS cells, character then attribute
    int rows;              // the PC's screen rows, at most PAGE_MAX_ROWS
    uint8_t cursor_row;
    uint8_t cursor_column;
    uint16_t cursor_shape;  // the BIOS cursor type: start line (with options) high, end line low
};

// How a BIOS cursor type looks: options bit 5 or 6 hide it; a cursor that
// starts in the upper half of the cell is a block, otherwise an underline.
CursorLook cursor_look(uint16_t shape);

// The notice shown on a terminal of width × height that is too small.
std::string size_notice(int width, int height);

// Whether a terminal of height × width is too small for the page, and the
// page's rows on one that high.
bool too_small_for(int height, int width);
int page_rows_for(int height);

class TerminalScreen {
public:
    // Starts curses on the terminal: no echo, keys one at a time, Esc
    // reported at once unless the user's ESCDELAY says otherwise, and the
    // common xterm key sequences known beside the description's own. A
    // terminal that is unknown or cannot address its cursor is refused with
    // a message and exit status 2.
    void start();
    // Gives the terminal back (cursor shape included).
    void stop();
    // The bytes that bring the terminal back from any state (for the signal guard).
    std::string restore_sequence() const;

    // Brings the terminal up to the page: changed cells, cursor place and look.
    void show(const PageView& page);
    // Everything is drawn again at the next show (after a resize).
    void redraw_all();
    // Rings the terminal's bell, as the PC beeps.
    void ring_bell();
    bool too_small() const;
    // The rows that the PC's screen is to have: the terminal's height, at
    // most PAGE_MAX_ROWS (the rows below stay blank, as the columns beyond
    // the 80th do).
    int page_rows() const;
    // Waits up to timeout_ms (0: only looks) for a key; false when none came.
    // A resize arrives as the key code KEY_RESIZE.
    bool read_key(int timeout_ms, TerminalKey* key);
    // True when the terminal's input has gone (hung up, closed): no key will
    // ever come again.
    bool input_ended() const;
    // Text in the terminal's character set: glyphs, or ASCII where it has no UTF-8.
    std::string text_of(const uint8_t* bytes, int length) const;

private:
    void draw_cell(int row, int column, uint8_t character, uint8_t attribute);
    void show_cursor(const PageView& page);
    void show_notice();
    void send_cursor_style(CursorLook look);

    bool utf8_ = false;
    bool colours_ = false;
    std::string cursor_style_;  // terminfo Ss (set cursor style), empty when absent
    std::string cursor_reset_;  // terminfo Se
    uint8_t shown_[PAGE_MAX_ROWS * PAGE_COLUMNS * 2] = {};
    int shown_rows_ = 0;
    bool shown_valid_ = false;
    bool notice_shown_ = false;
    int shown_visibility_ = -1;
    CursorLook shown_style_ = CursorLook::Hidden;
    bool style_sent_ = false;
};

}  // namespace host
