// The glyphs of the PC's character set (code page 437): every byte 00h to
// FFh as the terminal shows it, the 33 pictures of 01h to 1Fh and 7Fh
// included, which the C library's converters turn into control codes
// instead; and host text (UTF-8) in the PC's bytes, as the PC is to see it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace emulated {

// The Unicode code point of the byte's glyph; 00h and FFh show as blanks.
char32_t cp437_glyph(uint8_t byte);
// A plain ASCII character that stands for the byte on a terminal that cannot
// show Unicode: letters without their accents, lines as "-", "|" and "+".
char cp437_ascii(uint8_t byte);
// The byte whose glyph is the code point, or -1 when no byte has it; typed
// characters come back into the PC through it.
int cp437_byte(char32_t glyph);
// Text in UTF-8 as the PC's bytes: ASCII as it is, a character that code
// page 437 has (é) as its byte from 80h on (82h), any other, and a byte
// that spells no character of UTF-8, as "?".
std::string cp437_text_of(std::string_view text);
// Appends the code point in UTF-8 (the glyphs need at most three bytes, a
// file's own characters four).
void append_utf8(std::string& out, char32_t c);

}  // namespace emulated
