// BIOS video services (interrupt 10h), always on display page 0.
#pragma once
#include <cstdint>

namespace machine {

// Service 02h: moves the cursor.
void video_set_cursor(uint8_t row, uint8_t column);
// Service 03h: stores the cursor position.
void video_get_cursor(uint8_t* row, uint8_t* column);
// Service 09h: writes the character count times from the cursor with the
// attribute; the cursor does not move, cells past the last column go on at the next row.
void video_write_char(uint8_t character, uint8_t attribute, uint16_t count);
// Service 06h: scrolls the window up by lines rows (0 blanks the window);
// rows that enter are filled with blanks in the attribute.
void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                     uint8_t bottom, uint8_t right);
// Service 07h: the same downwards.
void video_scroll_down(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                       uint8_t bottom, uint8_t right);
// Service 01h: sets the cursor shape (start line and options high, end line low).
void video_set_cursor_type(uint16_t shape);
// Service 0Eh: teletype output of one character (BEL sounds the speaker).
void video_teletype(uint8_t character);
// The text rows of the screen as the BIOS keeps them: the rows byte of its
// data area (0040:0084, rows - 1) plus one on EGA and VGA, whose BIOS keeps
// it for every text mode (43 and 50 lines too); 25 on an older adapter,
// whose BIOS keeps no such byte.
uint8_t video_rows();
// The text columns of the screen as the BIOS keeps them: the columns word
// of its data area (0040:004A), which every BIOS keeps, cut to the 255 that
// the cursor's column byte reaches.
uint8_t video_columns();

// Cells of characters beyond the screen's character set, where a terminal
// shows the screen: a cell that holds CHARACTER_CELL shows the Unicode
// character given for it with video_show_character since it was written,
// and a cell that holds CHARACTER_TAIL and was given RIGHT_HALF is the
// right half of the two-cell character before it (alone, a blank).
// The bytes themselves stand for nothing else on a screen of kz's (control
// characters are shown as 7Fh and a letter), and a cell's character stays
// with the cell as a scroll moves it.
constexpr uint8_t CHARACTER_CELL = 0x01;
constexpr uint8_t CHARACTER_TAIL = 0x02;
constexpr uint32_t RIGHT_HALF = 0x80000000;  // beyond what any UTF-8 form spells
// The cell under the cursor is to show the Unicode character. Nothing on
// the real PC, whose screen shows its own character set.
void video_show_character(uint32_t code_point);

}  // namespace machine
