// The emulated mouse driver behind interrupt 33h, and the machine's mouse
// services, which reach it through the vector as a program does.
#include "machine/emulated/mouse_driver.h"
#include "machine/mouse.h"

namespace emulated {

namespace {

constexpr machine::FarPtr MOUSE_DRIVER_ENTRY{0x0000, 0xC800};
constexpr uint16_t RESET_ANSWER = 0xFFFF;
constexpr uint16_t WHEEL_SIGNATURE = 0x574D;
constexpr int8_t WHEEL_STEPS_LIMIT = 127;

uint16_t pixels(uint8_t cell) { return static_cast<uint16_t>(cell * machine::MOUSE_CELL_PIXELS); }

void reset(MouseDriver& m, Registers& regs) {
    bool installed = m.installed, wheel = m.wheel;
    uint16_t resets = m.resets;
    m = MouseDriver{};
    m.installed = installed;
    m.wheel = wheel;
    m.resets = static_cast<uint16_t>(resets + 1);
    m.show_counter = -1;
    regs.ax = RESET_ANSWER;
    regs.bx = MOUSE_BUTTONS;
}

// Functions 05h and 06h: the count and the last cell for the button in BX,
// then the count cleared.
void button_report(MouseDriver& m, Registers& regs, uint16_t* counts, const uint8_t* rows, const uint8_t* columns) {
    uint16_t button = regs.bx;
    regs.ax = m.buttons_held;
    if (button >= MOUSE_BUTTONS) {
        regs.bx = regs.cx = regs.dx = 0;
        return;
    }
    regs.bx = counts[button];
    regs.cx = pixels(columns[button]);
    regs.dx = pixels(rows[button]);
    counts[button] = 0;
}

void driver(EmulatedPc& pc, Registers& regs) {
    MouseDriver& m = pc.state().mouse;
    switch (regs.ax) {
    case 0x0000: reset(m, regs); break;
    case 0x0001: if (m.show_counter < 0) m.show_counter++; break;
    case 0x0002: m.show_counter--; break;
    case 0x0003:
        regs.bx = m.buttons_held;
        if (m.wheel) regs.bx = static_cast<uint16_t>(regs.bx | static_cast<uint8_t>(m.wheel_steps) << 8);
        m.wheel_steps = 0;
        regs.cx = pixels(m.column);
        regs.dx = pixels(m.row);
        break;
    case 0x0005: button_report(m, regs, m.presses, m.press_row, m.press_column); break;
    case 0x0006: button_report(m, regs, m.releases, m.release_row, m.release_column); break;
    case 0x0011:
        if (!m.wheel) break;
        regs.ax = WHEEL_SIGNATURE;
        regs.bx = 0;
        regs.cx = 1;
        break;
    default: break;  // a function this driver lacks leaves the registers as they were
    }
}

}  // namespace

void install_mouse_driver(EmulatedPc& pc, bool wheel) {
    pc.install_host_handler(MOUSE_DRIVER_ENTRY, [&pc](Registers& regs) { driver(pc, regs); });
    pc.set_vector(machine::MOUSE_INTERRUPT, MOUSE_DRIVER_ENTRY);
    MouseDriver& m = pc.state().mouse;
    m = MouseDriver{};
    m.installed = true;
    m.wheel = wheel;
    m.show_counter = -1;
}

void mouse_move(PcState& state, uint8_t row, uint8_t column) {
    state.mouse.row = row;
    state.mouse.column = column;
}

void mouse_press(PcState& state, uint8_t button, uint8_t row, uint8_t column) {
    MouseDriver& m = state.mouse;
    if (!m.installed || button >= MOUSE_BUTTONS) return;
    mouse_move(state, row, column);
    m.buttons_held = static_cast<uint8_t>(m.buttons_held | 1 << button);
    m.presses[button]++;
    m.press_row[button] = row;
    m.press_column[button] = column;
}

void mouse_release(PcState& state, uint8_t button, uint8_t row, uint8_t column) {
    MouseDriver& m = state.mouse;
    if (!m.installed || button >= MOUSE_BUTTONS) return;
    mouse_move(state, row, column);
    m.buttons_held = static_cast<uint8_t>(m.buttons_held & ~(1 << button));
    m.releases[button]++;
    m.release_row[button] = row;
    m.release_column[button] = column;
}

void mouse_click(PcState& state, uint8_t button, uint8_t row, uint8_t column) {
    mouse_press(state, button, row, column);
    mouse_release(state, button, row, column);
}

void mouse_wheel(PcState& state, int steps) {
    MouseDriver& m = state.mouse;
    if (!m.installed || !m.wheel) return;
    int total = m.wheel_steps + steps;
    if (total > WHEEL_STEPS_LIMIT) total = WHEEL_STEPS_LIMIT;
    if (total < -WHEEL_STEPS_LIMIT) total = -WHEEL_STEPS_LIMIT;
    m.wheel_steps = static_cast<int8_t>(total);
}

bool mouse_waiting(const PcState& state) {
    const MouseDriver& m = state.mouse;
    if (!m.installed) return false;
    return m.presses[0] != 0 || m.presses[1] != 0 || m.wheel_steps != 0;
}

}  // namespace emulated

namespace machine {

namespace {

emulated::Registers mouse_call(uint16_t function, uint16_t bx = 0) {
    emulated::Registers regs;
    regs.ax = function;
    regs.bx = bx;
    emulated::current_pc().call_interrupt(MOUSE_INTERRUPT, regs);
    return regs;
}

}  // namespace

bool mouse_reset() { return mouse_call(0x0000).ax == emulated::RESET_ANSWER; }
void mouse_show() { mouse_call(0x0001); }
void mouse_hide() { mouse_call(0x0002); }

MousePresses mouse_presses(uint8_t button) {
    emulated::Registers regs = mouse_call(0x0005, button);
    return {regs.bx, regs.cx, regs.dx};
}

bool mouse_has_wheel() {
    emulated::Registers regs = mouse_call(0x0011);
    return regs.ax == emulated::WHEEL_SIGNATURE && (regs.cx & 1) != 0;
}

int8_t mouse_wheel_steps() { return static_cast<int8_t>(mouse_call(0x0003).bx >> 8); }

}  // namespace machine
