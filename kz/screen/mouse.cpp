#include "kz/screen/mouse.h"

#include "kz/screen/key_codes.h"
#include "kz/screen/key_dispatch.h"
#include "kz/screen/keys.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "machine/dos.h"
#include "machine/mouse.h"

namespace kz {

MouseCell mouse_cell;

namespace {

// What kz knows of the driver and of the presses it has seen.
struct MouseInput {
    bool present;          // a driver answered the reset
    bool shown;            // kz showed the cursor and has not hidden it since
    bool wheel;            // the driver reports the wheel
    bool last_click_seen;  // last_click and last_tick hold a click
    MouseCell last_click;
    uint32_t last_tick;
    uint16_t doubles_owed;  // presses that came together after a click: double clicks to give
    int16_t wheel_steps;    // steps reported and not yet given
};

MouseInput input;

MouseCell cell_of(const machine::MousePresses& presses) {
    return {static_cast<uint8_t>(presses.y / machine::MOUSE_CELL_PIXELS),
            static_cast<uint8_t>(presses.x / machine::MOUSE_CELL_PIXELS)};
}

bool same_cell(MouseCell a, MouseCell b) { return a.row == b.row && a.column == b.column; }

bool is_function_key_label(const char* segment) {
    return segment[0] == 'F' && segment[1] >= '1' && segment[1] <= '9';
}

// The key of the keys line whose label ("F1") or words after it are under
// the column, as the line shows them from column 0; 0 for none. A label's
// number gives its scan code: F1 is 3Bh and the others follow it.
uint16_t key_at_column(const char* keys_line, uint8_t column) {
    uint16_t key = 0, shown = 0;
    bool bright = true, segment_start = true;
    for (const char* p = keys_line; *p != '\0'; p++) {
        if (*p == '%') {
            bright = !bright;
            segment_start = true;
            continue;
        }
        if (bright && segment_start && is_function_key_label(p)) {
            uint8_t number = static_cast<uint8_t>(p[1] - '0');
            if (number == 1 && p[2] == '0') number = 10;
            key = extended_key(static_cast<uint8_t>(SCAN_F1 + number - 1));
        }
        segment_start = false;
        if (shown++ == column) return key;
    }
    return 0;
}

// A click on the status row's keys is that key; any other is a click.
uint16_t click_command(const char* keys_line) {
    if (mouse_cell.row == status_row()) {
        uint16_t key = key_at_column(keys_line, mouse_cell.column);
        if (key != 0) return key;
    }
    return MOUSE_CLICK;
}

// A press at the cell: a double click when the last click was on the same
// cell a moment ago, otherwise a click that a next press may make double.
uint16_t press_command(MouseCell cell, const char* keys_line) {
    uint32_t now = read_ticks();
    bool double_click = input.last_click_seen && same_cell(cell, input.last_click) &&
                        ticks_since(input.last_tick) <= DOUBLE_CLICK_TICKS;
    mouse_cell = cell;
    input.last_click_seen = !double_click;
    input.last_click = cell;
    input.last_tick = now;
    if (double_click) return MOUSE_DOUBLE_CLICK;
    return click_command(keys_line);
}

uint16_t wheel_command() {
    if (input.wheel_steps == 0 && input.wheel) input.wheel_steps = machine::mouse_wheel_steps();
    if (input.wheel_steps == 0) return 0;
    bool up = input.wheel_steps < 0;
    input.wheel_steps = static_cast<int16_t>(input.wheel_steps + (up ? 1 : -1));
    return up ? MOUSE_WHEEL_UP : MOUSE_WHEEL_DOWN;
}

}  // namespace

void open_mouse() {
    if (machine::is_null(machine::dos_get_vector(machine::MOUSE_INTERRUPT))) return;
    if (!machine::mouse_reset()) return;
    input.present = true;
    input.wheel = machine::mouse_has_wheel();
}

void show_mouse_cursor(bool shown) {
    if (!input.present || input.shown == shown) return;
    input.shown = shown;
    if (shown) {
        machine::mouse_show();
    } else {
        machine::mouse_hide();
    }
}

void close_mouse() { show_mouse_cursor(false); }

// Presses that came together are a click and double clicks, given one a
// request; a press after them starts anew. The right button has no command:
// its presses are asked for only so that none is kept for later.
uint16_t next_mouse_command(const char* keys_line) {
    if (!input.present) return 0;
    if (input.doubles_owed != 0) {
        input.doubles_owed--;
        input.last_click_seen = false;
        return MOUSE_DOUBLE_CLICK;
    }
    machine::MousePresses presses = machine::mouse_presses(machine::MOUSE_LEFT_BUTTON);
    machine::mouse_presses(machine::MOUSE_RIGHT_BUTTON);
    if (presses.count == 0) return wheel_command();
    uint16_t command = press_command(cell_of(presses), keys_line);
    if (presses.count > 1 && command == MOUSE_CLICK) input.doubles_owed = 1;
    return command;
}

void drop_mouse_input() {
    if (!input.present) return;
    machine::mouse_presses(machine::MOUSE_LEFT_BUTTON);
    machine::mouse_presses(machine::MOUSE_RIGHT_BUTTON);
    if (input.wheel) machine::mouse_wheel_steps();
    input.doubles_owed = 0;
    input.wheel_steps = 0;
    input.last_click_seen = false;
}

}  // namespace kz
