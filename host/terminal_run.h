// A program of the emulated PC run in the terminal, set up from kz's
// surroundings (drives, KZDEMO, the help file, the arguments as command tail).
#pragma once
#include "machine/emulated/pc.h"

namespace host {

// Runs the program until it ends; the process then ends with its exit
// status. Standard input or output that is no terminal, a terminal that
// cannot show a full screen, and a drive variable that names no folder end it
// with a message and status 2.
[[noreturn]] void run_in_terminal(const emulated::ProgramImage& image, int argc, char** argv);

}  // namespace host
