// The mouse driver's services through interrupt 33h.
#include "machine/dos/interrupt.h"
#include "machine/mouse.h"

namespace machine {

using dos::call_interrupt;
using dos::Registers;

namespace {

constexpr uint16_t RESET_ANSWER = 0xFFFF;
constexpr uint16_t WHEEL_SIGNATURE = 0x574D;  // "WM"
constexpr uint16_t WHEEL_PRESENT = 0x0001;

Registers mouse_call(uint16_t function, uint16_t bx = 0) {
    Registers r;
    r.ax = function;
    r.bx = bx;
    call_interrupt<MOUSE_INTERRUPT>(r);
    return r;
}

}  // namespace

bool mouse_reset() { return mouse_call(0x0000).ax == RESET_ANSWER; }

void mouse_show() { mouse_call(0x0001); }

void mouse_hide() { mouse_call(0x0002); }

MousePresses mouse_presses(uint8_t button) {
    Registers r = mouse_call(0x0005, button);
    return {r.bx, r.cx, r.dx};
}

bool mouse_has_wheel() {
    Registers r = mouse_call(0x0011);
    return r.ax == WHEEL_SIGNATURE && (r.cx & WHEEL_PRESENT) != 0;
}

int8_t mouse_wheel_steps() { return static_cast<int8_t>(dos::high(mouse_call(0x0003).bx)); }

}  // namespace machine
