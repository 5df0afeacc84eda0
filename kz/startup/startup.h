// The spine of kz: the start-up that lays down the memory frame and splits
// the command tail, main and the shutdown. The ways out that every part of
// kz may take (the fatal stops) are in kz/core/stops.h.
//
// Every way out after install_spooler calls remove_spooler before the DOS
// terminate service. The normal quit also clears the screen and gives back
// the cursor shape and the start drive. A refused command line ends with
// ARGUMENT_EXIT_STATUS, a fatal stop with FATAL_EXIT_STATUS, every other way
// out with 0. "/?" prints the usage and ends.
#pragma once
#include <cstdint>

#include "kz/core/stops.h"

namespace kz {

constexpr uint16_t MAX_ARGUMENT_SLOTS = 20;
constexpr uint8_t ARGUMENT_EXIT_STATUS = 2;  // a drive refused, too many arguments
extern const char SCRATCH_PATTERN[];       // "#$&????.??"

// The scratch files are deleted at the end of the run.
extern bool scratch_files_flag;

// The DOS program entry: frame, video configuration, arguments, main, end.
[[noreturn]] void start_up();
// Splits the command tail (length byte, text, CR) in place at blanks and tabs
// into slots 1 onward of arguments; slot 0 is "c". Returns the count with
// slot 0. A 19th argument prints "\nTOO MANY ARGS" and ends the program
// with ARGUMENT_EXIT_STATUS.
int16_t split_arguments(uint8_t* tail, char** arguments);
// The program's run: heap reserve, drive choice, spooler, first table, loop.
int main(int16_t count, char** arguments);
// Clears the screen, restores the cursor shape, removes the spooler and
// selects start_drive again.
void shutdown();
// The status word of the resident module service, or 0 when there is none.
uint16_t module_service_status();

}  // namespace kz
