// The one formatter of the program's screens.
//
// Conversions: %c (a character), %s (a text), %d (a 16-bit signed number,
// passed as int), %u, and %lu (a 32-bit unsigned number, passed as uint32_t).
// Flags: "-" left-aligns, "0" pads with zeros; a width may follow. %% is a
// percent sign. Nothing else is understood: an unknown conversion is copied.
#pragma once
#include <cstdint>

namespace runtime {

// Writes the formatted text with its NUL into out, cut to capacity − 1
// characters; returns the number of characters written.
uint16_t format(char* out, uint16_t capacity, const char* pattern, ...);

}  // namespace runtime
