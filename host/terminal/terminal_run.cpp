#include "host/terminal/terminal_run.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/terminal/kz_setup.h"
#include "host/terminal/kz_terminal.h"
#include "host/terminal/real_clock.h"
#include "host/terminal/terminal_printer.h"
#include "host/terminal/terminal_restore.h"
#include "machine/emulated/mouse_driver.h"
#include "runtime/version.h"

namespace host {

namespace {

[[noreturn]] void answer(const KzSetup& setup) {
    if (setup.request == Request::Help) std::fputs(USAGE, stdout);
    if (setup.request == Request::Version) std::printf("kz %s\n", runtime::VERSION);
    std::exit(std::fflush(stdout) == 0 ? 0 : 1);
}

}  // namespace

void run_in_terminal(const emulated::ProgramImage& image, int argc, char** argv, uint32_t clock_speed,
                     TickSource* test_clock) {
    std::setlocale(LC_ALL, "");
    KzSetup setup;
    std::string problem = read_setup(std::getenv, argv[0], &setup);
    std::string arguments_problem = read_arguments(argc, argv, &setup);
    if (setup.request != Request::Run) answer(setup);
    if (problem.empty()) problem = arguments_problem;
    if (!problem.empty()) {
        std::fprintf(stderr, "kz: %s\n", problem.c_str());
        std::exit(2);
    }
    // The PC lives as long as the process: its end leaves through exit().
    static TerminalScreen screen;
    static DayClock clock(clock_speed);
    static TerminalHost terminal(screen, test_clock != nullptr ? *test_clock : clock);
    auto* pc = new emulated::EmulatedPc(emulated::zeroed_state(), &terminal, true);
    apply_setup(setup, *pc);
    // The terminal's mouse reports reach kz through a driver at interrupt 33h.
    emulated::install_mouse_driver(*pc, true);
    static TerminalPrinter printer(setup.printer, [pc] { return terminal.job_stop_asked(*pc); }, clock_speed);
    pc->set_printer_sink(&printer);
    pc->set_virtual_clock(false);
    pc->set_ticks(ticks_at(clock.now()));
    pc->set_shown_in_terminal(true);
    start_with_terminal_size(*pc);
    pc->run(image, command_tail(setup.arguments));
}

}  // namespace host
