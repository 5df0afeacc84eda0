// The spine of kz: the start-up that lays down the memory frame and splits
// the command tail, main, the shutdown, and every way the program ends.
//
// Every way out after install_spooler calls remove_spooler before the DOS
// terminate service. The normal quit and the fatal stops (memory exhausted,
// a wrong block mark, stack overflow) also clear the screen and give back the
// cursor shape and the start drive; a fatal stop leaves its words on the top
// row, above the DOS prompt, and ends with FATAL_EXIT_STATUS so that a batch
// file or a shell sees that kz did not end normally. Every other way out
// ends with status 0.
#pragma once
#include <cstdint>

namespace kz {

constexpr uint16_t MAX_DRIVE = 7;          // highest drive accepted (H)
constexpr uint16_t MAX_ARGUMENT_SLOTS = 20;
constexpr uint8_t FATAL_EXIT_STATUS = 1;   // the exit status of a fatal stop
extern const char SCRATCH_PATTERN[];       // "#$&????.??"

// The DOS default drive when the program started (0 = A).
extern int16_t start_drive;
// Nonzero: the scratch files are deleted at the end of the run.
extern int16_t scratch_files_flag;

// The DOS program entry: frame, video configuration, arguments, main, end.
[[noreturn]] void start_up();
// Splits the command tail (length byte, text, CR) in place at blanks and tabs
// into slots 1 onward of arguments; slot 0 is "c". Returns the count with
// slot 0. A 19th argument prints "\nTOO MANY ARGS" and ends the program.
int16_t split_arguments(uint8_t* tail, char** arguments);
// The program's run: heap reserve, drive choice, spooler, first table, loop.
int main(int16_t count, char** arguments);
// Clears the screen, restores the cursor shape, removes the spooler and
// selects start_drive again.
void shutdown();
// The status word of the resident module service, or 0 when there is none.
uint16_t module_service_status();
// Ends the program through DOS with exit status 0.
[[noreturn]] void end_program();
// Ends the program for a fault: removes the spooler, clears the screen,
// writes the "$"-terminated text and a new line on the console from the top
// row, sets the underline cursor, selects start_drive again and ends with
// FATAL_EXIT_STATUS. The stack is no longer checked once it has begun.
[[noreturn]] void fatal_stop(const char* console_text);
// The stack-overflow stop: "\r\nNO CORE" on the console.
[[noreturn]] void stack_overflow_stop();

}  // namespace kz
