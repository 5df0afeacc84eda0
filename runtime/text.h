// Helpers for NUL-terminated 8-bit texts.
#pragma once
#include <cstdint>

namespace runtime {

// Number of bytes before the NUL.
uint16_t text_length(const char* text);
// Copies the text with its NUL; returns the destination.
char* text_copy(char* destination, const char* source);
// Appends the source to the destination's text; returns the destination.
char* text_append(char* destination, const char* source);
// Compares byte by byte as unsigned values; a prefix is the smaller text.
int text_compare(const char* a, const char* b);
// One character made upper case: a to z only.
inline uint8_t upper_ascii(uint8_t c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; }

}  // namespace runtime
