// A program of the emulated PC run in the terminal, set up from kz's
// surroundings (drives, KZDEMO, the help file, the arguments as command tail).
#pragma once
#include "machine/emulated/pc.h"

namespace host {

// Runs the program until it ends; the process then ends with its exit
// status. A drive variable that names no folder ends it with status 2.
[[noreturn]] void run_in_terminal(const emulated::ProgramImage& image, int argc, char** argv);

}  // namespace host
