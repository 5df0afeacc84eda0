#include "kz/screen/screen.h"

#include "kz/screen/key_codes.h"
#include "machine/clock.h"
#include "machine/equipment.h"
#include "machine/home.h"
#include "machine/keyboard.h"
#include "machine/video.h"

namespace kz {

VideoConfig video_config;

namespace {

// An extended key's scan code, kept for the next read_key while
// scan_pending is set; a scan code's value never stands for "pending".
bool scan_pending;
uint8_t pending_scan_code;

uint8_t attribute_byte(uint16_t attribute) { return attribute & 0xFF; }

}  // namespace

void init_video_config() {
    bool monochrome = (machine::equipment_word() & 0x30) == 0x30;
    if (monochrome) {
        video_config = {0xB000, {0x000D, 0x0C0D, 0x400D}, machine_rows(), machine_columns(), false};
    } else {
        video_config = {0xB800, {0x0007, 0x0607, 0x2007}, machine_rows(), machine_columns(), false};
    }
    video_config.in_terminal = machine::shown_in_terminal();
}

uint8_t last_row() { return static_cast<uint8_t>(video_config.rows - 1); }

uint8_t last_column() { return static_cast<uint8_t>(video_config.columns - 1); }

uint8_t machine_columns() {
    uint8_t columns = machine::video_columns();
    return columns >= SCREEN_COLUMNS ? columns : SCREEN_COLUMNS;
}

uint8_t machine_rows() {
    uint8_t rows = machine::video_rows();
    return rows >= MIN_ROWS && rows <= MAX_ROWS ? rows : DEFAULT_ROWS;
}

uint8_t read_key() {
    if (scan_pending) {
        scan_pending = false;
        return pending_scan_code;
    }
    uint16_t word = machine::keyboard_read();
    while (word == BREAK_KEY_WORD) word = machine::keyboard_read();
    uint8_t character = word & 0xFF;
    if (character != 0) return character;
    scan_pending = true;
    pending_scan_code = word >> 8;
    return 0;
}

// Ctrl-Break's key words waiting at the head of the buffer are taken out,
// so that they never count as a key waiting.
bool key_ready() {
    if (scan_pending) return true;
    uint16_t word;
    while (machine::keyboard_peek(&word)) {
        if (word != BREAK_KEY_WORD) return true;
        machine::keyboard_read();
    }
    return false;
}

void set_cursor(uint8_t row, uint8_t column) { machine::video_set_cursor(row, column); }

void get_cursor(uint8_t* row, uint8_t* column) { machine::video_get_cursor(row, column); }

void write_chars(const char* text, uint16_t count, uint16_t attribute) {
    for (uint16_t i = 0; i < count; i++) {
        uint8_t row, column;
        machine::video_get_cursor(&row, &column);
        machine::video_write_char(static_cast<uint8_t>(text[i]), attribute_byte(attribute), 1);
        machine::video_set_cursor(row, column + 1);
    }
}

void write_string(const char* text, uint16_t attribute) {
    uint8_t row, column;
    machine::video_get_cursor(&row, &column);
    for (const char* p = text; *p != '\0'; p++) {
        uint8_t c = static_cast<uint8_t>(*p);
        if (c == '\t') {
            column = column + 8 - column % 8;
        } else if (c == '\n') {
            row++;
            column = 0;
        } else {
            machine::video_write_char(c, attribute_byte(attribute), 1);
            column++;
        }
        if (row <= last_row()) {
            machine::video_set_cursor(row, column);
            continue;
        }
        // A line feed below the last row: the teletype scrolls the screen.
        machine::video_set_cursor(last_row(), 0);
        machine::video_teletype('\n');
        row = last_row();
        column = 0;
        machine::video_set_cursor(row, column);
    }
}

void fill_chars(uint8_t character, uint16_t count, uint16_t attribute) {
    machine::video_write_char(character, attribute_byte(attribute), count);
}

void clear_rows(uint8_t top, uint8_t bottom) {
    machine::video_scroll_up(0, ATTR_NORMAL, top, 0, bottom, last_column());
}

void scroll_rows(ScrollDirection direction, uint8_t top, uint8_t bottom, uint8_t lines) {
    if (direction == SCROLL_UP) {
        machine::video_scroll_up(lines, ATTR_NORMAL, top, 0, bottom, last_column());
    } else {
        machine::video_scroll_down(lines, ATTR_NORMAL, top, 0, bottom, last_column());
    }
}

void set_cursor_shape(CursorShape shape) {
    machine::video_set_cursor_type(video_config.cursor_shapes[shape]);
}

void beep() { machine::video_teletype(0x07); }

uint32_t read_ticks() { return machine::clock_ticks(); }

}  // namespace kz
