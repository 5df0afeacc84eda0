// The ways kz ends that every part of it may take: the ordinary end through
// DOS and the fatal stops (memory exhausted, a wrong block mark, stack
// overflow), which clear the screen, give back the cursor shape, the
// start drive and the drives' directories, and end with FATAL_EXIT_STATUS so that a batch file or a
// shell sees that kz did not end normally.
#pragma once
#include <cstdint>

namespace kz {

constexpr uint8_t FATAL_EXIT_STATUS = 1;   // the exit status of a fatal stop

// The DOS default drive when the program started (0 = A).
extern int16_t start_drive;

// Ends the program through DOS with exit status 0; every drive's directory
// is put back as kz found it.
[[noreturn]] void end_program();
// Ends the program for a fault: removes the spooler, clears the screen,
// writes the "$"-terminated text and a new line on the console from the top
// row, sets the underline cursor, selects start_drive again, puts every
// drive's directory back as kz found it and ends with FATAL_EXIT_STATUS. The stack is no longer checked once it has begun.
[[noreturn]] void fatal_stop(const char* console_text);
// The stack-overflow stop: "\r\nNO CORE" on the console.
[[noreturn]] void stack_overflow_stop();

// From now on, however DOS ends the program (its own Ctrl-Break exit, the
// Abort answer to a critical error, function 4Ch from anywhere), what kz
// changed is put back after the end: the spooler out (the timer vector and
// the interrupt mask bit as they were), the underline cursor and the start
// drive. Called once the spooler is installed; DOS's critical-error prompt
// itself stays DOS's.
void guard_dos_ends();

}  // namespace kz
