// The emulated PC's mouse driver: interrupt 33h over the MouseDriver record
// of the PC's state, with the functions a text-mode program uses (00h reset,
// 01h and 02h show and hide, 03h position, buttons and the wheel's steps in
// BH, 05h and 06h press and release counts, 11h the wheel extension's
// answer). Positions are in pixels as a driver gives them in text modes,
// eight to a cell. The cursor is a counter only: in the terminal the
// terminal draws its own pointer, so the text page is never touched.
#pragma once
#include <cstdint>

#include "machine/emulated/pc.h"

namespace emulated {

// Sets interrupt 33h to the driver, with a wheel or without.
void install_mouse_driver(EmulatedPc& pc, bool wheel);

// What the user does with the mouse, in text cells; a press or release
// moves the pointer to its cell first. Each is lost when no driver is
// installed, as a mouse without a driver does nothing.
void mouse_move(PcState& state, uint8_t row, uint8_t column);
void mouse_press(PcState& state, uint8_t button, uint8_t row, uint8_t column);
void mouse_release(PcState& state, uint8_t button, uint8_t row, uint8_t column);
// Wheel steps: negative away from the user (up), positive towards.
void mouse_wheel(PcState& state, int steps);
// A press and its release at the cell.
void mouse_click(PcState& state, uint8_t button, uint8_t row, uint8_t column);

// Whether the driver holds presses, releases or wheel steps that the program
// has not asked for yet.
bool mouse_waiting(const PcState& state);

}  // namespace emulated
