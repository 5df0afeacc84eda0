// The BIOS printer service (interrupt 17h) as a program calls it.
//
// AH holds the function (0 print the character in AL, 1 initialise the
// printer, 2 read its status), DX the printer number (0 to 2); the printer's
// status comes back in AH.
#pragma once
#include <cstdint>

#include "machine/types.h"

namespace machine {

constexpr uint8_t PRINTER_INTERRUPT = 0x17;
constexpr uint8_t PRINT_CHARACTER = 0;
constexpr uint8_t PRINTER_STATUS = 2;
// Status bits in AH: a ready printer answers not busy and selected.
constexpr uint8_t PRINTER_NOT_BUSY = 0x80;
constexpr uint8_t PRINTER_SELECTED = 0x10;

// A printer service written as program code: takes AH, AL and DX, returns
// the status for AH. Its entry code keeps every other register.
using PrinterHandler = uint8_t (*)(uint8_t function, uint8_t character, uint16_t printer);

// Calls the printer service at handler as an interrupt call would (flags
// pushed, far call) with AH = function, AL = character and DX = printer;
// returns the AH that comes back.
uint8_t printer_call(FarPtr handler, uint8_t function, uint8_t character, uint16_t printer);

// Prints count characters through the printer service at handler, one
// request of function 0 each, in order; returns the status of the last (the
// status argument when count is 0).
uint8_t printer_send(FarPtr handler, const uint8_t* characters, uint16_t count, uint16_t printer,
                     uint8_t status);
// The same for one character printed count times.
uint8_t printer_repeat(FarPtr handler, uint8_t character, uint16_t count, uint16_t printer, uint8_t status);

}  // namespace machine
