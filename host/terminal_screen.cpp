#include "host/terminal_screen.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/cp437.h"

namespace host {

namespace {

constexpr int ESC_DELAY_MS = 25;
constexpr short NORMAL_PAIR = 1;  // 07h: light grey on black
constexpr short BRIGHT_PAIR = 2;  // 0Fh: bright white on black
constexpr int BRIGHT_WHITE = 15;
// DECSCUSR styles: blinking, as the PC's cursor blinks.
constexpr int STYLE_BLOCK = 1;
constexpr int STYLE_UNDERLINE = 3;

std::string capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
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

// The cursor's place on the terminal: the page's cursor, kept inside the page.
void place_cursor(const PageView& page) {
    wmove(stdscr, page.cursor_row < page.rows ? page.cursor_row : page.rows - 1,
          page.cursor_column < PAGE_COLUMNS ? page.cursor_column : PAGE_COLUMNS - 1);
}

}  // namespace

CursorLook cursor_look(uint16_t shape) {
    uint8_t start = shape >> 8;
    uint8_t end = shape & 0x1F;
    if ((start & 0x60) != 0) return CursorLook::Hidden;
    return (start & 0x1F) * 2 <= end ? CursorLook::Block : CursorLook::Underline;
}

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
    idlok(stdscr, TRUE);
    if (has_colors() && start_color() == OK && COLORS >= 8) {
        init_pair(NORMAL_PAIR, COLOR_WHITE, COLOR_BLACK);
        init_pair(BRIGHT_PAIR, COLORS >= 16 ? BRIGHT_WHITE : COLOR_WHITE, COLOR_BLACK);
        colours_ = true;
    }
    cursor_style_ = capability("Ss");
    cursor_reset_ = capability("Se");
    if (cursor_reset_.empty() && !cursor_style_.empty()) cursor_reset_ = "\x1b[0 q";
}

void TerminalScreen::stop() {
    if (style_sent_ && !cursor_reset_.empty()) {
        std::fflush(stdout);
        if (write(STDOUT_FILENO, cursor_reset_.data(), cursor_reset_.size()) < 0) return;
    }
    curs_set(1);
    endwin();
}

std::string TerminalScreen::restore_sequence() const {
    std::string bytes = capability("sgr0") + capability("cnorm") + cursor_reset_ + capability("rmkx");
    std::string leave = capability("rmcup");
    return bytes + (leave.empty() ? capability("clear") : leave);
}

bool too_small_for(int height, int width) { return height < PAGE_MIN_ROWS || width < PAGE_COLUMNS; }

int page_rows_for(int height) { return height < PAGE_MAX_ROWS ? height : PAGE_MAX_ROWS; }

bool TerminalScreen::too_small() const { return too_small_for(LINES, COLS); }

int TerminalScreen::page_rows() const { return page_rows_for(LINES); }

void TerminalScreen::ring_bell() { beep(); }

void TerminalScreen::redraw_all() {
    clearok(curscr, TRUE);
    shown_valid_ = false;
}

void TerminalScreen::draw_cell(int row, int column, uint8_t character, uint8_t attribute) {
    bool bright = (attribute & 0x08) != 0;
    bool reverse = (attribute & 0x70) != 0 && (attribute & 0x07) == 0;
    attr_t look = (bright ? A_BOLD : A_NORMAL) | (reverse ? A_REVERSE : A_NORMAL);
    short pair = colours_ ? (bright ? BRIGHT_PAIR : NORMAL_PAIR) : 0;
    if (utf8_) {
        wchar_t text[2] = {static_cast<wchar_t>(cp437_glyph(character)), L'\0'};
        cchar_t cell;
        setcchar(&cell, text, look, pair, nullptr);
        mvwadd_wch(stdscr, row, column, &cell);
    } else {
        chtype cell = static_cast<unsigned char>(cp437_ascii(character)) | look | COLOR_PAIR(pair);
        mvwaddch(stdscr, row, column, cell);
    }
}

void TerminalScreen::show_notice() {
    werase(stdscr);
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
    shown_visibility_ = 0;
    wnoutrefresh(stdscr);
    doupdate();
    notice_shown_ = true;
    shown_valid_ = false;
}

void TerminalScreen::show(const PageView& page) {
    if (too_small()) {
        if (!notice_shown_) show_notice();
        return;
    }
    if (notice_shown_) {
        werase(stdscr);
        notice_shown_ = false;
    }
    // Rows that the page no longer has are blanked once, as the terminal's
    // own rows below the page are.
    if (page.rows != shown_rows_) {
        werase(stdscr);
        shown_valid_ = false;
        shown_rows_ = page.rows;
    }
    int rows = page.rows < LINES ? page.rows : LINES;
    for (int i = 0; i < rows * PAGE_COLUMNS; i++) {
        const uint8_t* cell = page.cells + i * 2;
        uint8_t* shown = shown_ + i * 2;
        if (shown_valid_ && shown[0] == cell[0] && shown[1] == cell[1]) continue;
        draw_cell(i / PAGE_COLUMNS, i % PAGE_COLUMNS, cell[0], cell[1]);
        shown[0] = cell[0];
        shown[1] = cell[1];
    }
    shown_valid_ = true;
    show_cursor(page);
}

void TerminalScreen::show_cursor(const PageView& page) {
    CursorLook look = cursor_look(page.cursor_shape);
    int visibility = look == CursorLook::Hidden ? 0 : 1;
    place_cursor(page);
    if (visibility != shown_visibility_) {
        curs_set(visibility);
        shown_visibility_ = visibility;
    }
    wnoutrefresh(stdscr);
    doupdate();
    if (look != CursorLook::Hidden && (look != shown_style_ || !style_sent_)) send_cursor_style(look);
}

// The cursor style goes out after curses has sent its bytes, so that it
// is not mixed into them.
void TerminalScreen::send_cursor_style(CursorLook look) {
    if (cursor_style_.empty()) return;
    const char* bytes = tiparm(cursor_style_.c_str(), look == CursorLook::Block ? STYLE_BLOCK : STYLE_UNDERLINE);
    if (bytes == nullptr) return;
    std::fflush(stdout);
    if (write(STDOUT_FILENO, bytes, std::strlen(bytes)) < 0) return;
    shown_style_ = look;
    style_sent_ = true;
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
