#include "host/terminal/terminal_screen.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/terminal/cp437.h"
#include "host/terminal/terminal_restore.h"

namespace host {

namespace {

constexpr int ESC_DELAY_MS = 25;
constexpr int BRIGHT_WHITE = 15;  // 0Fh's foreground; 07h's is white, on black
// DECSCUSR styles: blinking, as the PC's cursor blinks.
constexpr int STYLE_BLOCK = 1;
constexpr int STYLE_UNDERLINE = 3;
// Mouse reports of presses, releases and the wheel (1000), in the SGR form
// that has no limit on the column (1006); asked of a terminal whose
// description has mouse reports (kmous).
const char MOUSE_REPORTS_ON[] = "\x1b[?1000h\x1b[?1006h";
const char MOUSE_REPORTS_OFF[] = "\x1b[?1006l\x1b[?1000l";
const char MOUSE_REPORT_START[] = "\x1b[<";
constexpr int MOUSE_REPORT_BYTES = 24;
constexpr int MOUSE_REPORT_WAIT_MS = 50;

std::string capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

struct KeySequence {
    const char* bytes;
    int key_code;
};

// What xterm and the terminals that follow it send for the PC's extended
// keys, for terminal descriptions that lack them (vt100 inside tmux sends
// these for PgUp, Home and F5, and its description knows none of them).
constexpr KeySequence XTERM_KEYS[] = {
    {"\x1b[A", KEY_UP},      {"\x1b[B", KEY_DOWN},     {"\x1b[C", KEY_RIGHT},   {"\x1b[D", KEY_LEFT},
    {"\x1bOA", KEY_UP},      {"\x1bOB", KEY_DOWN},     {"\x1bOC", KEY_RIGHT},   {"\x1bOD", KEY_LEFT},
    {"\x1b[H", KEY_HOME},    {"\x1b[F", KEY_END},      {"\x1bOH", KEY_HOME},    {"\x1bOF", KEY_END},
    {"\x1b[1~", KEY_HOME},   {"\x1b[4~", KEY_END},     {"\x1b[7~", KEY_HOME},   {"\x1b[8~", KEY_END},
    {"\x1b[2~", KEY_IC},     {"\x1b[3~", KEY_DC},      {"\x1b[5~", KEY_PPAGE},  {"\x1b[6~", KEY_NPAGE},
    {"\x1bOP", KEY_F(1)},    {"\x1bOQ", KEY_F(2)},     {"\x1bOR", KEY_F(3)},    {"\x1bOS", KEY_F(4)},
    {"\x1b[11~", KEY_F(1)},  {"\x1b[12~", KEY_F(2)},   {"\x1b[13~", KEY_F(3)},  {"\x1b[14~", KEY_F(4)},
    {"\x1b[15~", KEY_F(5)},  {"\x1b[17~", KEY_F(6)},   {"\x1b[18~", KEY_F(7)},  {"\x1b[19~", KEY_F(8)},
    {"\x1b[20~", KEY_F(9)},  {"\x1b[21~", KEY_F(10)},  {"\x1b[23~", KEY_F(11)}, {"\x1b[24~", KEY_F(12)},
    {"\x1b[Z", KEY_BTAB},
};

// Teaches the key reader the sequences that the description leaves out; a
// sequence it knows, or one that begins a longer one it knows, stays its own.
void add_xterm_keys() {
    for (const KeySequence& k : XTERM_KEYS) {
        if (key_defined(k.bytes) == 0) define_key(k.bytes, k.key_code);
    }
}

[[noreturn]] void refuse_terminal(const char* why) {
    const char* name = getenv("TERM");
    std::fprintf(stderr, "kz: the terminal \"%s\" %s\n", name ? name : "", why);
    std::exit(2);
}

// Set when the process goes on after a stop (Ctrl+Z): curses has given the
// terminal back to the shell meanwhile and cleared it on its return.
volatile sig_atomic_t resumed = 0;

void on_continue(int) { resumed = 1; }

// Bytes straight to the terminal, after whatever the C library holds.
void send_bytes(const std::string& bytes) {
    if (bytes.empty()) return;
    std::fflush(stdout);
    write_all(STDOUT_FILENO, bytes.data(), bytes.size());
}

std::string parameters(const std::string& format, int first) {
    if (format.empty()) return {};
    const char* bytes = tiparm(format.c_str(), first);
    return bytes != nullptr ? bytes : "";
}

}  // namespace

std::string size_notice(int width, int height) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "kz needs a terminal of at least %d columns by %d rows.\n"
                  "This one has %d columns by %d rows: please make it larger.\n"
                  "Keys typed until then are not kept; Ctrl+C ends kz.",
                  PAGE_COLUMNS, PAGE_MIN_ROWS, width, height);
    return text;
}

void TerminalScreen::start() {
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (newterm(nullptr, stdout, stdin) == nullptr) refuse_terminal("is not known: kz cannot show a full screen");
    // Without cursor addressing a full screen cannot be drawn.
    if (capability("cup").empty()) {
        endwin();
        refuse_terminal("cannot move its cursor: kz needs a full-screen terminal");
    }
    if (getenv("ESCDELAY") == nullptr) set_escdelay(ESC_DELAY_MS);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    add_xterm_keys();
    if (!capability("kmous").empty()) {
        mouse_reports_ = true;
        define_key(MOUSE_REPORT_START, static_cast<int>(MOUSE_REPORT_KEY));
        send_bytes(MOUSE_REPORTS_ON);
    }
    idlok(stdscr, TRUE);
    colours_ = has_colors() && start_color() == OK && COLORS >= 8;
    cursor_reset_ = capability("Se");
    if (cursor_reset_.empty() && !capability("Ss").empty()) cursor_reset_ = "\x1b[0 q";
    frame_ = std::make_unique<TerminalFrame>(controls());
    struct sigaction action {};
    action.sa_handler = on_continue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
}

// Each look from plain: the attributes through sgr as curses sends them
// (or its pieces where the terminal has no sgr), then the colour pair.
TerminalControls TerminalScreen::controls() const {
    TerminalControls c;
    c.move = capability("cup");
    c.clear = capability("clear");
    c.scroll_region = capability("csr");
    c.scroll_up_one = capability("ind");
    c.scroll_down_one = capability("ri");
    c.scroll_up_by = capability("indn");
    c.scroll_down_by = capability("rin");
    c.hide_cursor = capability("civis");
    c.show_cursor = capability("cnorm");
    std::string style = capability("Ss");
    c.cursor_styles[0] = parameters(style, STYLE_BLOCK);
    c.cursor_styles[1] = parameters(style, STYLE_UNDERLINE);
    c.margins_off = capability("rmam");
    c.margins_on = capability("smam");
    c.wraps_at_corner = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    std::string sgr = capability("sgr");
    std::string sgr0 = capability("sgr0");
    std::string foreground = capability("setaf").empty() ? capability("setf") : capability("setaf");
    std::string background = capability("setab").empty() ? capability("setb") : capability("setab");
    c.colours = colours_;
    c.back_colour_erase = tigetflag("bce") > 0;
    for (int look = 0; look < LOOKS; look++) {
        int bright = (look & LOOK_BRIGHT) != 0 ? 1 : 0;
        int reverse = (look & LOOK_REVERSE) != 0 ? 1 : 0;
        std::string& text = c.looks[look];
        if (!sgr.empty()) {
            const char* bytes = tiparm(sgr.c_str(), 0, 0, reverse, 0, 0, bright, 0, 0, 0);
            text = bytes != nullptr ? bytes : sgr0;
        } else {
            text = sgr0 + (bright ? capability("bold") : "") + (reverse ? capability("rev") : "");
        }
        if (colours_) {
            int colour = bright && COLORS >= 16 ? BRIGHT_WHITE : COLOR_WHITE;
            text += parameters(foreground, colour) + parameters(background, COLOR_BLACK);
        }
    }
    c.unicode = utf8_;
    for (int b = 0; b < 256; b++) {
        if (utf8_) {
            append_utf8(c.glyphs[b], cp437_glyph(static_cast<uint8_t>(b)));
        } else {
            c.glyphs[b] = cp437_ascii(static_cast<uint8_t>(b));
        }
    }
    return c;
}

void TerminalScreen::stop() {
    if (frame_ != nullptr && frame_->style_sent()) send_bytes(cursor_reset_);
    if (mouse_reports_) send_bytes(MOUSE_REPORTS_OFF);
    curs_set(1);
    endwin();
}

std::string TerminalScreen::restore_sequence() const {
    std::string bytes = capability("sgr0") + capability("cnorm") + cursor_reset_ + capability("rmkx");
    if (mouse_reports_) bytes += MOUSE_REPORTS_OFF;
    std::string leave = capability("rmcup");
    return bytes + (leave.empty() ? capability("clear") : leave);
}

bool too_small_for(int height, int width) { return height < PAGE_MIN_ROWS || width < PAGE_COLUMNS; }

int page_rows_for(int height) { return height < PAGE_MAX_ROWS ? height : PAGE_MAX_ROWS; }

int page_columns_for(int width) { return width < PAGE_MAX_COLUMNS ? width : PAGE_MAX_COLUMNS; }

bool TerminalScreen::too_small() const { return too_small_for(LINES, COLS); }

int TerminalScreen::page_rows() const { return page_rows_for(LINES); }

int TerminalScreen::page_columns() const { return page_columns_for(COLS); }

void TerminalScreen::ring_bell() { beep(); }

void TerminalScreen::redraw_all() { clear_pending_ = true; }

// The frame clears the terminal as it begins (or curses does, for a
// terminal without a clear of its own). Curses is left with nothing to draw
// in its window, so that it sends nothing of its own before the next key
// (it would, for a window touched since its last refresh).
void TerminalScreen::clear_terminal() {
    werase(stdscr);
    if (capability("clear").empty()) {
        clearok(curscr, TRUE);
        wnoutrefresh(stdscr);
        doupdate();
        frame_->cleared();
        return;
    }
    wnoutrefresh(stdscr);
    frame_->clear();
}

void TerminalScreen::show_notice() {
    werase(stdscr);
    clearok(curscr, TRUE);
    std::string notice = size_notice(COLS, LINES);
    int row = 0;
    for (size_t at = 0; at < notice.size() && row < LINES;) {
        size_t end = notice.find('\n', at);
        if (end == std::string::npos) end = notice.size();
        for (size_t part = at; part < end && row < LINES; part += static_cast<size_t>(COLS)) {
            mvwaddnstr(stdscr, row++, 0, notice.c_str() + part, static_cast<int>(std::min<size_t>(COLS, end - part)));
        }
        at = end + 1;
    }
    curs_set(0);
    wnoutrefresh(stdscr);
    doupdate();
    notice_shown_ = true;
}

// The terminal is cleared before the first frame, after the notice, a
// resize or a stop, and when the page's rows or columns changed (the cells
// it no longer has are blanked so, as the terminal's own ones beyond the
// page are).
void TerminalScreen::show(const PageView& page) {
    if (too_small()) {
        if (!notice_shown_ || clear_pending_) show_notice();
        clear_pending_ = false;
        return;
    }
    if (clear_pending_ || notice_shown_ || resumed != 0 || page.rows != shown_rows_ || page.column_count != shown_columns_) {
        resumed = 0;
        clear_terminal();
        clear_pending_ = false;
        notice_shown_ = false;
        shown_rows_ = page.rows;
        shown_columns_ = page.column_count;
    }
    send_bytes(frame_->frame(page, LINES, COLS));
}

bool TerminalScreen::read_key(int timeout_ms, TerminalKey* key) {
    wtimeout(stdscr, timeout_ms);
    wint_t code = 0;
    int result = wget_wch(stdscr, &code);
    if (result == ERR) return false;
    key->is_key_code = result == KEY_CODE_YES;
    key->code = static_cast<uint32_t>(code);
    return true;
}

bool TerminalScreen::read_mouse_report(MouseReport* report) {
    std::string body;
    wtimeout(stdscr, MOUSE_REPORT_WAIT_MS);
    while (static_cast<int>(body.size()) < MOUSE_REPORT_BYTES) {
        int c = wgetch(stdscr);
        if (c == ERR || c > 0x7F) break;
        body += static_cast<char>(c);
        if (c == 'M' || c == 'm') return parse_mouse_report(body, report);
    }
    return false;
}

bool TerminalScreen::input_ended() const {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Asked of the locale, not of start(), so that words left before the
// terminal was taken come out in its character set too.
std::string TerminalScreen::text_of(const uint8_t* bytes, int length) const {
    std::string out;
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int i = 0; i < length; i++) {
        if (utf8) {
            append_utf8(out, cp437_glyph(bytes[i]));
        } else {
            out += cp437_ascii(bytes[i]);
        }
    }
    return out;
}

}  // namespace host
