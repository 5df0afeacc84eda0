// The home of kz in the Linux terminal: the emulated PC's idle and end,
// played out on a real terminal with the real clock.
//
// The terminal is taken only when kz first waits for a key, so a run that
// ends before (a refused argument, DOS's "/?") needs no terminal and leaves
// its words on standard output, or on standard error when it failed.
//
// While kz waits, idle() brings the terminal up to the text page (and rings
// its bell for the beeps since), waits for
// input no longer than to the next timer tick (so an idle kz sleeps), turns
// what was typed into key words and lets the ticks that passed on the real
// clock raise interrupt 1Ch one by one. When kz ends, the terminal is given
// back and what kz left for the user to read (the console's last words, or
// the rows left on the screen) is printed on the normal screen.
#pragma once
#include <string>
#include <vector>

#include "host/terminal/real_clock.h"
#include "host/terminal/terminal_screen.h"
#include "machine/emulated/pc.h"

namespace host {

// At most this many ticks are raised one by one after a pause (a suspended
// kz, a changed clock); the clock jumps over the rest.
constexpr uint32_t MAX_CATCH_UP_TICKS = 18 * 60;

class TerminalHost : public emulated::PcHost {
public:
    TerminalHost(TerminalScreen& screen, TickSource& clock) : screen_(screen), clock_(clock) {}
    void idle(emulated::EmulatedPc& pc) override;
    // Once a tick of real time has passed: shows the screen, takes the keys
    // typed and catches the clock up. The first poll after an idle, once
    // the keys it brought are taken, shows the screen at once, so that what kz drew before a long piece of work (the
    // viewer's last page while its count goes on) is seen during it.
    void poll(emulated::EmulatedPc& pc) override;
    [[noreturn]] void ended(emulated::EmulatedPc& pc) override;
    // While a print job waits for its printer (kz is inside a DOS write):
    // the screen is kept shown (after a resize, or a stop and fg), and a
    // resize is given to the PC at its next wait for a key, as after any
    // busy spell; other keys wait for kz. True when the user pressed Esc or
    // F5 to stop the job, or the input has ended.
    bool job_stop_asked(emulated::EmulatedPc& pc);

private:
    void take_terminal(emulated::EmulatedPc& pc);
    void take_input(emulated::EmulatedPc& pc, int timeout_ms);
    // A mouse report goes to the PC's mouse driver: true when the key began one.
    bool take_mouse_report(emulated::EmulatedPc& pc, const TerminalKey& key);
    [[noreturn]] void input_ended();
    void show(emulated::EmulatedPc& pc);

    TerminalScreen& screen_;
    bool taken_ = false;    // the terminal is kz's screen
    bool rows_pending_ = false;  // resized while a print job waited
    bool after_idle_ = false;    // the screen not shown since the keys of the last idle were taken
    uint32_t beeps_rung_ = 0;  // the PC's beeps the terminal has rung for
    TickSource& clock_;
};

// Gives the PC the height and width of the terminal on standard output before the run,
// when it is one and large enough, so that the first screen is laid out for
// it although the terminal is taken only at the first wait.
void start_with_terminal_size(emulated::EmulatedPc& pc);

// Moves the PC's tick count on to the real clock's, a tick at a time.
void catch_up_clock(emulated::EmulatedPc& pc, uint32_t real_ticks);

// What stays for the user to read after kz has ended: the console record when
// kz printed through DOS, otherwise the page's rows (of rows) down to the
// last one that is not blank, trimmed; nothing after a clean quit. One text a
// line, in the PC's character set.
std::vector<std::string> parting_words(const emulated::PcState& state, const uint8_t* page, int rows = PAGE_ROWS,
                                       int columns = PAGE_COLUMNS);

// Gives the PC the terminal's height and width as its screen's rows and
// columns, unless the
// terminal is too small for kz (its notice stands then, and the PC keeps
// the rows it had).
void follow_terminal_size(const TerminalScreen& screen, emulated::EmulatedPc& pc);

}  // namespace host
