// DOS services (interrupt 21h, and the program-terminate interrupt 20h).
#pragma once
#include <cstdint>

#include "machine/types.h"

namespace machine {

// Function 09h: prints a text ended by "$" on the console.
void dos_print(const char* dollar_text);
// Function 02h: one character on the console ("$" too, which 09h cannot print).
void dos_put_character(uint8_t character);
// Function 19h: the default drive (0 = A).
uint8_t dos_get_default_drive();
// Function 0Eh: selects the default drive; DOS ignores a drive it does not have.
void dos_select_drive(uint8_t drive);
// Whether DOS has the drive (0 = A), asked without touching its disk.
bool dos_drive_exists(uint8_t drive);
// Function 35h: an interrupt vector.
FarPtr dos_get_vector(uint8_t interrupt_number);
// Function 25h: sets an interrupt vector.
void dos_set_vector(uint8_t interrupt_number, FarPtr handler);
// Ends the program with the exit status (interrupt 20h gives 0).
[[noreturn]] void dos_terminate(uint8_t status);

// A routine that DOS runs after it has ended the program, whichever way it
// ended: function 4Ch, DOS's own Ctrl-Break exit (interrupt 23h), the Abort
// answer to a critical error (interrupt 24h), or another program ending it
// from inside one of its calls.
using TerminateRoutine = void (*)();
// Sets the program's terminate address (PSP offset 0Ah, the interrupt 22h
// that DOS goes to when the program ends) to an entry that runs the routine
// with the program's data segment and stack, then goes on to the address
// the PSP held before, as DOS would have. The routine runs in memory DOS has
// just taken back: it may call BIOS and DOS services but allocates nothing.
void set_terminate_routine(TerminateRoutine routine);

}  // namespace machine
