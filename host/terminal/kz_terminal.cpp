#include "host/terminal/kz_terminal.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/terminal/real_clock.h"
#include "machine/emulated/cell_characters.h"
#include "machine/emulated/mouse_driver.h"
#include "host/terminal/terminal_restore.h"

namespace host {

namespace {

constexpr uint16_t ESC_KEY_WORD = 0x011B;
constexpr uint16_t F5_KEY_WORD = 0x3F00;

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

std::vector<std::string> console_lines(const emulated::PcState& state) {
    std::vector<std::string> lines{""};
    for (uint32_t i = 0; i < state.console_length; i++) {
        char c = state.console[i];
        if (c == '\n') {
            lines.push_back("");
        } else if (c != '\r' && c != '\a') {
            lines.back() += c;
        }
    }
    while (!lines.empty() && trimmed(lines.front()).empty()) lines.erase(lines.begin());
    return lines;
}

constexpr int CELL_LIMIT = 255;

uint8_t cell(int n) { return static_cast<uint8_t>(n < CELL_LIMIT ? n : CELL_LIMIT); }

// The report to the PC's mouse driver: the left and right buttons, and the
// wheel a step at a time.
void give_mouse_report(emulated::PcState& state, const MouseReport& report) {
    constexpr uint8_t MIDDLE = 1, RIGHT = 2;
    uint8_t button = report.button == RIGHT ? 1 : 0;
    uint8_t row = cell(report.row), column = cell(report.column);
    switch (report.kind) {
    case MouseReport::Kind::Press:
        if (report.button != MIDDLE) emulated::mouse_press(state, button, row, column);
        break;
    case MouseReport::Kind::Release:
        if (report.button != MIDDLE) emulated::mouse_release(state, button, row, column);
        break;
    case MouseReport::Kind::WheelUp: emulated::mouse_wheel(state, -1); break;
    case MouseReport::Kind::WheelDown: emulated::mouse_wheel(state, 1); break;
    case MouseReport::Kind::Other: break;
    }
}

}  // namespace

bool TerminalHost::take_mouse_report(emulated::EmulatedPc& pc, const TerminalKey& key) {
    if (!key.is_key_code || key.code != MOUSE_REPORT_KEY) return false;
    MouseReport report{};
    if (screen_.read_mouse_report(&report) && !screen_.too_small()) give_mouse_report(pc.state(), report);
    return true;
}

void catch_up_clock(emulated::EmulatedPc& pc, uint32_t real_ticks) {
    uint32_t behind = (real_ticks + emulated::TICKS_PER_DAY - pc.state().ticks) % emulated::TICKS_PER_DAY;
    if (behind > MAX_CATCH_UP_TICKS) {
        pc.set_ticks(real_ticks + emulated::TICKS_PER_DAY - MAX_CATCH_UP_TICKS);
        behind = MAX_CATCH_UP_TICKS;
    }
    for (uint32_t i = 0; i < behind; i++) pc.tick();
}

std::vector<std::string> parting_words(const emulated::PcState& state, const uint8_t* page, int rows, int columns) {
    std::vector<std::string> lines;
    if (state.console_length > 0) {
        lines = console_lines(state);
    } else {
        for (int row = 0; row < rows; row++) {
            const uint8_t* cells = page + row * columns * 2;
            std::string text;
            for (int column = 0; column < columns; column++) text += static_cast<char>(cells[column * 2]);
            lines.push_back(trimmed(text));
        }
    }
    while (!lines.empty() && trimmed(lines.back()).empty()) lines.pop_back();
    return lines;
}

void follow_terminal_size(const TerminalScreen& screen, emulated::EmulatedPc& pc) {
    if (screen.too_small()) return;
    pc.set_screen_rows(screen.page_rows());
    pc.set_screen_columns(screen.page_columns());
}

void start_with_terminal_size(emulated::EmulatedPc& pc) {
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || too_small_for(size.ws_row, size.ws_col)) return;
    pc.set_screen_rows(page_rows_for(size.ws_row));
    pc.set_screen_columns(page_columns_for(size.ws_col));
}

// Beeps that came one after another ring the bell once: the terminal
// would sound them as one anyway.
void TerminalHost::show(emulated::EmulatedPc& pc) {
    const emulated::PcState& s = pc.state();
    if (s.beeps != beeps_rung_) {
        screen_.ring_bell();
        beeps_rung_ = s.beeps;
    }
    std::vector<uint32_t> characters;
    emulated::shown_characters(pc, characters);
    screen_.show({pc.text_page(), pc.screen_rows(), s.cursor_row, s.cursor_column, s.cursor_shape, pc.screen_columns(),
                  characters.data()});
}

void TerminalHost::take_input(emulated::EmulatedPc& pc, int timeout_ms) {
    TerminalKey key{};
    for (int wait = timeout_ms;; wait = 0) {
        if (!screen_.read_key(wait, &key)) {
            if (screen_.input_ended()) input_ended();
            return;
        }
        // kz lays its screen out anew for the rows it is given once it
        // sees them, when this idle returns; the terminal shows that then.
        if (key.is_key_code && key.code == static_cast<uint32_t>(KEY_RESIZE)) {
            screen_.redraw_all();
            follow_terminal_size(screen_, pc);
            show(pc);
            continue;
        }
        if (take_mouse_report(pc, key)) continue;
        if (screen_.too_small()) continue;  // the user cannot see what the keys would do
        uint16_t word = key_word_of(key);
        if (word != 0) pc.push_key(word);
    }
}

void TerminalHost::take_terminal(emulated::EmulatedPc& pc) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "kz: needs a terminal: its input and output must both be one\n");
        std::exit(2);
    }
    save_terminal_modes();
    screen_.start();
    follow_terminal_size(screen_, pc);
    prepare_restore_sequence(screen_.restore_sequence());
    install_signal_guard();
    taken_ = true;
}

bool TerminalHost::job_stop_asked(emulated::EmulatedPc& pc) {
    if (!taken_) return false;
    bool stop = false;
    TerminalKey key{};
    while (screen_.read_key(0, &key)) {
        if (key.is_key_code && key.code == static_cast<uint32_t>(KEY_RESIZE)) {
            screen_.redraw_all();
            rows_pending_ = true;
            continue;
        }
        if (take_mouse_report(pc, key) || screen_.too_small()) continue;
        uint16_t word = key_word_of(key);
        if (word == ESC_KEY_WORD || word == F5_KEY_WORD) stop = true;
        else if (word != 0) pc.push_key(word);
    }
    // Shown each time, not only after a resize: kz stopped by Ctrl+Z and
    // brought back by fg while the job waits finds its screen cleared.
    show(pc);
    return stop || screen_.input_ended();
}

void TerminalHost::idle(emulated::EmulatedPc& pc) {
    if (!taken_) take_terminal(pc);
    if (rows_pending_) {
        follow_terminal_size(screen_, pc);
        rows_pending_ = false;
    }
    show(pc);
    if (clock_.ticks_due(pc) == pc.state().ticks) take_input(pc, clock_.milliseconds_to_next_tick());
    else take_input(pc, 0);
    catch_up_clock(pc, clock_.ticks_due(pc));
    after_idle_ = true;
}

void TerminalHost::poll(emulated::EmulatedPc& pc) {
    if (!taken_) return;
    // The first poll once the keys the idle brought are taken.
    if (after_idle_ && !pc.key_waiting()) {
        show(pc);
        after_idle_ = false;
    }
    uint32_t due = clock_.ticks_due(pc);
    if (due == pc.state().ticks) return;
    show(pc);
    take_input(pc, 0);
    catch_up_clock(pc, due);
}

// No key can come any more: kz would wait for ever. The terminal gets back
// what it can, and the run ends.
void TerminalHost::input_ended() {
    screen_.stop();
    disarm_signal_guard();
    std::fprintf(stderr, "kz: the terminal's input has ended\n");
    std::exit(1);
}

void TerminalHost::ended(emulated::EmulatedPc& pc) {
    if (taken_) {
        show(pc);
        screen_.stop();
        disarm_signal_guard();
    }
    const emulated::PcState& s = pc.state();
    FILE* words = s.exit_status == 0 ? stdout : stderr;
    for (const std::string& line : parting_words(s, pc.text_page(), pc.screen_rows(), pc.screen_columns())) {
        std::string text = screen_.text_of(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int>(line.size()));
        std::fprintf(words, "%s\n", text.c_str());
    }
    if (s.run_state == emulated::RunState::Crashed) std::fprintf(stderr, "kz: the program crashed: %s\n", s.crash_reason);
    std::fflush(stdout);
    std::exit(s.exit_status);
}

}  // namespace host
