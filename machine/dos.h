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
// Function 35h: an interrupt vector.
FarPtr dos_get_vector(uint8_t interrupt_number);
// Function 25h: sets an interrupt vector.
void dos_set_vector(uint8_t interrupt_number, FarPtr handler);
// Ends the program with the exit status (interrupt 20h gives 0).
[[noreturn]] void dos_terminate(uint8_t status);

}  // namespace machine
