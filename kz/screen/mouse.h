// The mouse, where the machine has a driver (interrupt 33h): its clicks,
// double clicks and wheel steps come to the command loops as commands of
// their own, named in the loops' tables like keys, and a click on a key of
// the keys line comes as that key.
//
// Only a loop's command read takes mouse commands; every other key request
// (a prompt, a question, a message) drops what the mouse did meanwhile, so
// that no click is taken as a typed character nor acted on later. Without
// a driver every request is a key request as before.
//
// A double click is a second press within DOUBLE_CLICK_TICKS of the first
// on the same cell, by the machine's tick count; a driver that counted both
// presses since the last request gives the click, then the double click.
#pragma once
#include <cstdint>

namespace kz {

// The mouse's commands, apart from every key a table names.
constexpr uint16_t MOUSE_CLICK = 0x201;         // the left button pressed at mouse_cell
constexpr uint16_t MOUSE_DOUBLE_CLICK = 0x202;  // the left button pressed again there
constexpr uint16_t MOUSE_WHEEL_UP = 0x203;      // one wheel step away from the user
constexpr uint16_t MOUSE_WHEEL_DOWN = 0x204;    // one step towards
constexpr uint8_t DOUBLE_CLICK_TICKS = 8;       // under half a second
constexpr int16_t WHEEL_LINES = 3;              // lines a wheel step scrolls

// Where the last click or double click was.
struct MouseCell {
    uint8_t row;
    uint8_t column;
};
extern MouseCell mouse_cell;

// Takes the driver when one is there (the vector set and the reset
// answered); its cursor stays hidden.
void open_mouse();
// Shows or hides the driver's cursor: shown only while a loop waits for a
// command, since the driver keeps the cells under it and puts them back
// when it moves, which would undo what kz draws meanwhile.
void show_mouse_cursor(bool shown);
// Hides the cursor, so that the driver's show counter is as the reset left
// it; nothing without a driver or when it is hidden.
void close_mouse();

// The next mouse command, 0 when the mouse did nothing; a click on a key
// of keys_line (in markup, shown from the status row's column 0) gives
// that key as the tables name it.
uint16_t next_mouse_command(const char* keys_line);
// Forgets what the mouse did since it was last asked.
void drop_mouse_input();

}  // namespace kz
