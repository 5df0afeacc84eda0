// kz_terminal_probe: a small program of the emulated PC, run by the terminal
// front end as kz is, that shows what the front end delivers and draws.
//
// Rows 0 to 3 show every byte 00h to FFh in 07h, row 4 a bright word; each
// key's word goes on row 6 as four hex digits ("KEY 3B00"), and on row 7 the
// tick count. Keys with a job: b, u, h set the block, underline and hidden
// cursor; s scrolls rows 8 to 23 up by one; q ends with status 0, e with
// status 3; p prints "FREE" through DOS and ends; X and Y crash the process
// (a segment fault, an abort).
#include <csignal>
#include <cstdlib>

#include "host/terminal/terminal_run.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/keyboard.h"
#include "machine/video.h"

namespace {

void write_at(uint8_t row, uint8_t column, const char* text, uint8_t attribute) {
    for (; *text != '\0'; text++, column++) {
        machine::video_set_cursor(row, column);
        machine::video_write_char(static_cast<uint8_t>(*text), attribute, 1);
    }
}

void write_hex(uint8_t row, uint8_t column, uint32_t value, int digits) {
    char text[9] = {};
    for (int i = digits - 1; i >= 0; i--, value >>= 4) text[i] = "0123456789ABCDEF"[value & 0xF];
    write_at(row, column, text, 0x07);
}

void show_every_byte() {
    for (int b = 0; b < 256; b++) {
        machine::video_set_cursor(static_cast<uint8_t>(b / 64), static_cast<uint8_t>(b % 64));
        machine::video_write_char(static_cast<uint8_t>(b), 0x07, 1);
    }
    write_at(4, 0, "BRIGHT", 0x0F);
    for (uint8_t row = 8; row <= 23; row++) {
        write_at(row, 0, "line ", 0x07);
        write_hex(row, 5, row, 2);
    }
}

[[noreturn]] void probe() {
    show_every_byte();
    machine::video_set_cursor_type(0x0007);
    for (;;) {
        machine::video_set_cursor(6, 20);
        uint16_t word = machine::keyboard_read();
        write_at(6, 0, "KEY ", 0x07);
        write_hex(6, 4, word, 4);
        write_at(7, 0, "TICKS ", 0x07);
        write_hex(7, 6, machine::clock_ticks(), 8);
        switch (word & 0xFF) {
        case 'b': machine::video_set_cursor_type(0x0007); break;
        case 'u': machine::video_set_cursor_type(0x0607); break;
        case 'h': machine::video_set_cursor_type(0x2007); break;
        case 's': machine::video_scroll_up(1, 0x07, 8, 0, 23, 79); break;
        case 'q': machine::dos_terminate(0);
        case 'e': machine::dos_terminate(3);
        case 'p':
            machine::dos_print("FREE$");
            machine::dos_terminate(0);
        case 'X': std::raise(SIGSEGV); break;
        case 'Y': std::abort();
        default: break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) { host::run_in_terminal({probe, 0x100, false}, argc, argv); }
