// Reading one line of the viewed file again, through the index and the text
// buffer, into the line buffer, expanded as it is shown: tabs to blanks at
// every 8 columns, carriage return before line feed dropped, other control
// characters as 7Fh and the letter (01h as 7Fh A), bytes from 80h as the
// text view shows them (kz/viewer/text_view.h), trailing blanks removed. A fetched line holds its characters and a line
// feed, except a line cut at 1,024 columns, whose last character takes the
// line feed's place.
#pragma once
#include <cstdint>

#include "kz/viewer/view_position.h"

namespace kz {

constexpr uint16_t FIRST_GROWTH_STEP = 20;

// The current line, expanded.
struct LineBuffer {
    char* line_text;         // the buffer (capacity + 1 bytes); null until the first fetch
    uint16_t line_capacity;  // characters it can hold
    uint16_t line_length;    // characters it holds
    uint16_t growth_step;    // the next enlargement; grows by half of itself each time
    // Beside each cell of line_text (capacity + 1 of them), the Unicode
    // character of a machine::CHARACTER_CELL; null until the UTF-8 view
    // shows one.
    uint32_t* line_characters;
};

extern LineBuffer line_buffer;

// Prepares fetch_line for line n, counting on to it when it must: 0, or 1
// with the line buffer emptied when n is past the end.
int16_t seek_line(ViewPosition& view, uint32_t n);
// Reads the line that starts at read_index into the line buffer, expanded.
// After the end of the text (or with an empty cache) it holds one line feed.
void fetch_line();
// seek_line then fetch_line; a line past the end is one line feed.
void fetch_line_at(ViewPosition& view, uint32_t n);
// The bytes as stored (up to SHOWN_AS_BYTES, into bytes) that a line may
// show as character x somewhere in it: a line holding none of them does not
// show x. 0 when there are more (x is 7Fh, the mark of every control
// character, or "?") or when x is not one a byte is shown as. Where x is
// not sought just after a 7Fh (marked false), it cannot be the letter of
// a control character's mark.
constexpr uint16_t SHOWN_AS_BYTES = 4;
constexpr uint8_t CONTROL_MARK = 0x7F;  // a control character shows as it and a letter
uint16_t bytes_shown_as(uint8_t x, bool marked, uint8_t* bytes);
// Enlarges the line buffer to hold at least needed characters.
void grow_line_buffer(uint16_t needed);
// Gives the line buffer back and starts the next viewing without one.
void release_line_buffer();

}  // namespace kz
