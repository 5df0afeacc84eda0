// The mouse driver's services (interrupt 33h), as far as kz uses them.
// Positions are the driver's: in text modes a cell is MOUSE_CELL_PIXELS
// across and down, so column c is x = c * 8. The caller makes sure the
// vector is set before the first call: calling an empty vector crashes a
// PC.
#pragma once
#include <cstdint>

namespace machine {

constexpr uint8_t MOUSE_INTERRUPT = 0x33;
constexpr uint16_t MOUSE_CELL_PIXELS = 8;
constexpr uint8_t MOUSE_LEFT_BUTTON = 0;
constexpr uint8_t MOUSE_RIGHT_BUTTON = 1;

// What function 05h answers for one button.
struct MousePresses {
    uint16_t count;  // presses since the last request for the button (the driver then clears it)
    uint16_t x;      // where the last of them was
    uint16_t y;
};

// Function 00h: true when a driver answers the reset (AX = FFFFh); the
// driver's cursor is hidden, its counts cleared.
bool mouse_reset();
// Function 01h: the show counter up by one; at 0 the cursor shows.
void mouse_show();
// Function 02h: the show counter down by one; the cursor hides.
void mouse_hide();
// Function 05h for the button.
MousePresses mouse_presses(uint8_t button);
// Function 11h of the wheel extension: true when the driver reports a
// wheel (AX = 574Dh, CX bit 0); a classic driver leaves AX as it was.
bool mouse_has_wheel();
// Function 03h's BH where the driver has a wheel: the wheel's steps since
// the last request, negative away from the user (up), positive towards.
int8_t mouse_wheel_steps();

}  // namespace machine
