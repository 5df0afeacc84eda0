#include "host/terminal_run.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/kz_setup.h"
#include "host/kz_terminal.h"
#include "host/real_clock.h"
#include "host/terminal_restore.h"

namespace host {

void run_in_terminal(const emulated::ProgramImage& image, int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "kz: needs a terminal: its input and output must both be one\n");
        std::exit(2);
    }
    KzSetup setup;
    std::string problem = read_setup(std::getenv, argv[0], &setup);
    if (!problem.empty()) {
        std::fprintf(stderr, "kz: %s\n", problem.c_str());
        std::exit(2);
    }
    // The PC lives as long as the process: its end leaves through exit().
    static TerminalScreen screen;
    static TerminalHost terminal(screen);
    auto* state = new emulated::PcState;
    auto* pc = new emulated::EmulatedPc(state, &terminal);
    apply_setup(setup, *pc);
    pc->set_virtual_clock(false);
    pc->set_ticks(ticks_at(local_day_time()));

    save_terminal_modes();
    screen.start();
    follow_terminal_size(screen, *pc);
    prepare_restore_sequence(screen.restore_sequence());
    install_signal_guard();
    pc->run(image, command_tail(argc, argv));
}

}  // namespace host
