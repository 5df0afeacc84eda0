// The PC's text page shown in the terminal, with the curses library's help.
//
// The page (cells of character and attribute, as many columns and rows as
// the terminal has, up to the PC's most) stands at the top left of the
// terminal; the PC is given the terminal's height and width as its screen's
// rows and columns, and is given them anew when the terminal is resized. Curses takes the
// terminal (its modes, the alternate screen, the keys) and clears it; each
// show then sends the cells that changed since the last as one frame
// (host/terminal/terminal_frame.h), in one write, and nothing when nothing changed.
// A terminal smaller than kz's smallest screen gets a notice in its place
// until it is large enough again; keys typed meanwhile are dropped, since the
// user cannot see what they would do.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/terminal/terminal_frame.h"
#include "host/terminal/terminal_keys.h"
#include "kz/screen/screen.h"
#include "machine/emulated/pc.h"

namespace host {

constexpr int PAGE_ROWS = emulated::DEFAULT_TEXT_ROWS;  // the page of a PC that is told nothing
constexpr int PAGE_MIN_ROWS = kz::MIN_ROWS;              // a terminal of fewer gets the notice

// The notice shown on a terminal of width × height that is too small.
std::string size_notice(int width, int height);

// Whether a terminal of height × width is too small for the page, and the
// page's rows on one that high.
bool too_small_for(int height, int width);
int page_rows_for(int height);
// The page's columns on a terminal that wide.
int page_columns_for(int width);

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
    // The terminal is cleared and everything drawn again at the next show
    // (after a resize).
    void redraw_all();
    // Rings the terminal's bell, as the PC beeps.
    void ring_bell();
    bool too_small() const;
    // The rows that the PC's screen is to have: the terminal's height, at
    // most PAGE_MAX_ROWS (the rows below stay blank, as the columns beyond
    // the 80th do).
    int page_rows() const;
    // The columns that the PC's screen is to have: the terminal's width, at
    // most PAGE_MAX_COLUMNS.
    int page_columns() const;
    // Waits up to timeout_ms (0: only looks) for a key; false when none came.
    // A resize arrives as the key code KEY_RESIZE.
    bool read_key(int timeout_ms, TerminalKey* key);
    // After read_key gave MOUSE_REPORT_KEY: the rest of the report, which
    // the terminal sent with it; false when what follows is no report.
    bool read_mouse_report(MouseReport* report);
    // True when the terminal's input has gone (hung up, closed): no key will
    // ever come again.
    bool input_ended() const;
    // Text in the terminal's character set: glyphs, or ASCII where it has no UTF-8.
    std::string text_of(const uint8_t* bytes, int length) const;

private:
    TerminalControls controls() const;
    void clear_terminal();
    void show_notice();

    bool utf8_ = false;
    bool colours_ = false;
    std::string cursor_reset_;  // terminfo Se, or the standard reset where only Ss is known
    std::unique_ptr<TerminalFrame> frame_;
    int shown_rows_ = 0;        // the page's rows when the terminal was last cleared
    int shown_columns_ = 0;     // and its columns
    bool clear_pending_ = true;  // the terminal is to be cleared before the next frame
    bool notice_shown_ = false;
    bool mouse_reports_ = false;  // the terminal was asked for mouse reports
};

}  // namespace host
