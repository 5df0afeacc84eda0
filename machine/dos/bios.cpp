// BIOS services of the real PC: video (interrupt 10h), equipment list (11h),
// keyboard (16h) and time of day (1Ah).
#include "machine/clock.h"
#include "machine/dos/interrupt.h"
#include "machine/equipment.h"
#include "machine/keyboard.h"
#include "machine/video.h"

namespace machine {

using dos::call_interrupt;
using dos::Registers;
using dos::word_of;

namespace {

constexpr uint8_t DISPLAY_PAGE = 0;

void scroll(uint8_t service, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
            uint8_t bottom, uint8_t right) {
    Registers r;
    r.ax = word_of(service, lines);
    r.bx = word_of(attribute, 0);
    r.cx = word_of(top, left);
    r.dx = word_of(bottom, right);
    call_interrupt<0x10>(r);
}

}  // namespace

void video_set_cursor(uint8_t row, uint8_t column) {
    Registers r;
    r.ax = 0x0200;
    r.bx = word_of(DISPLAY_PAGE, 0);
    r.dx = word_of(row, column);
    call_interrupt<0x10>(r);
}

void video_get_cursor(uint8_t* row, uint8_t* column) {
    Registers r;
    r.ax = 0x0300;
    r.bx = word_of(DISPLAY_PAGE, 0);
    call_interrupt<0x10>(r);
    *row = dos::high(r.dx);
    *column = dos::low(r.dx);
}

void video_write_char(uint8_t character, uint8_t attribute, uint16_t count) {
    Registers r;
    r.ax = word_of(0x09, character);
    r.bx = word_of(DISPLAY_PAGE, attribute);
    r.cx = count;
    call_interrupt<0x10>(r);
}

void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                     uint8_t right) {
    scroll(0x06, lines, attribute, top, left, bottom, right);
}

void video_scroll_down(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                       uint8_t bottom, uint8_t right) {
    scroll(0x07, lines, attribute, top, left, bottom, right);
}

void video_set_cursor_type(uint16_t shape) {
    Registers r;
    r.ax = 0x0100;
    r.cx = shape;
    call_interrupt<0x10>(r);
}

void video_teletype(uint8_t character) {
    Registers r;
    r.ax = word_of(0x0E, character);
    r.bx = word_of(DISPLAY_PAGE, 0);
    call_interrupt<0x10>(r);
}

// Service 12h with BL = 10h (EGA information) leaves BL as it was on an
// adapter older than the EGA, whose BIOS data area holds no rows byte.
uint8_t video_rows() {
    constexpr uint8_t DEFAULT_ROWS = 25;
    Registers r;
    r.ax = 0x1200;
    r.bx = 0x0010;
    call_interrupt<0x10>(r);
    if (dos::low(r.bx) == 0x10) return DEFAULT_ROWS;
    return static_cast<uint8_t>(dos::far_read_byte({0x0084, 0x0040}) + 1);
}

uint8_t video_columns() {
    uint16_t columns = dos::far_read_word({0x004A, 0x0040});
    return static_cast<uint8_t>(columns > 0xFF ? 0xFF : columns);
}

uint16_t equipment_word() {
    Registers r;
    call_interrupt<0x11>(r);
    return r.ax;
}

uint16_t keyboard_read() {
    Registers r;
    r.ax = 0x0000;
    call_interrupt<0x16>(r);
    return r.ax;
}

int keyboard_peek(uint16_t* key_word) {
    // Service 01h answers in the zero flag: set when no key waits.
    uint16_t word = 0x0100;
    uint8_t none;
    asm volatile("int $0x16\n\tsetz %1" : "+a"(word), "=q"(none) : : "cc", "memory");
    if (none) return 0;
    *key_word = word;
    return 1;
}

uint32_t clock_ticks() {
    Registers r;
    r.ax = 0x0000;
    call_interrupt<0x1A>(r);
    return static_cast<uint32_t>(r.cx) << 16 | r.dx;
}

// The real PC's time passes by itself; there is nothing to wait for here.
void idle() {}

}  // namespace machine
