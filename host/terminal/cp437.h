// The PC's character set in the terminal: the glyphs of code page 437
// (machine/emulated/cp437.h, where the emulated PC's own names use them too).
#pragma once
#include "machine/emulated/cp437.h"

namespace host {

using emulated::append_utf8;
using emulated::cp437_ascii;
using emulated::cp437_byte;
using emulated::cp437_glyph;

}  // namespace host
