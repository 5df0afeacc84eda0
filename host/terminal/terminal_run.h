// A program of the emulated PC run in the terminal, set up from kz's
// surroundings (drives, KZDEMO, the help file, the arguments as command tail).
#pragma once
#include <cstdint>

#include "host/terminal/real_clock.h"
#include "machine/emulated/pc.h"

namespace host {

// Runs the program until it ends; the process then ends with its exit
// status. --help and --version answer on standard output without running it.
// A folder or a drive variable that names no folder, an unknown option, and
// (once the program first waits for a key) standard input or output that is
// no terminal or a terminal that cannot show a full screen end it with a
// message and status 2. The PC's clock is the real one; a test may give it
// one that runs clock_speed times as fast, or a tick source of its own.
[[noreturn]] void run_in_terminal(const emulated::ProgramImage& image, int argc, char** argv,
                                  uint32_t clock_speed = 1, TickSource* test_clock = nullptr);

}  // namespace host
