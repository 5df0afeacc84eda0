// The glyphs of the PC's character set (code page 437) as the terminal shows
// them: every byte 00h to FFh, the 33 pictures of 01h to 1Fh and 7Fh included,
// which the C library's converters turn into control codes instead.
#pragma once
#include <cstdint>
#include <string>

namespace host {

// The Unicode code point of the byte's glyph; 00h and FFh show as blanks.
char32_t cp437_glyph(uint8_t byte);
// A plain ASCII character that stands for the byte on a terminal that cannot
// show Unicode: letters without their accents, lines as "-", "|" and "+".
char cp437_ascii(uint8_t byte);
// The byte whose glyph is the code point, or -1 when no byte has it; typed
// characters come back into the PC through it.
int cp437_byte(char32_t glyph);
// Appends the code point in UTF-8 (the glyphs need at most three bytes).
void append_utf8(std::string& out, char32_t c);

}  // namespace host
