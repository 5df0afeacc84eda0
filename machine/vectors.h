// The interrupt vector table read and written as memory at 0000:0000, and
// the software interrupts of resident programs outside this system.
#pragma once
#include <cstdint>

#include "machine/types.h"

namespace machine {

// The vector of an interrupt as the table at segment 0 holds it.
FarPtr vector_read(uint8_t interrupt_number);
// Writes a vector straight into the table (the caller masks interrupts).
void vector_write(uint8_t interrupt_number, FarPtr handler);

// Interrupt F3h, the resident module service: AH and AL in, BX out. The
// caller makes sure the vector is set; calling an empty vector crashes a PC.
uint16_t module_service(uint8_t function, uint8_t subfunction);

}  // namespace machine
