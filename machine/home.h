// Where the program is shown: on a PC's own screen, or in a terminal that
// shows the PC's screen (the Linux home). The program asks so that its words
// and looks can fit the home (the exit question names kz rather than DOS,
// the selection is a bar), always in the program code, from this one fact.
#pragma once
#include <cstdint>

namespace machine {

// True when the screen is shown in a terminal; false on the real PC and on
// an emulated PC that no terminal shows.
bool shown_in_terminal();
// The byte of the screen's character set (code page 437) whose glyph the
// terminal shows for the Unicode character, or -1 where none has it; "?"
// for a value that the terminal is not to be sent (a control, no character,
// one that would reorder the terminal's line). Asked only where
// shown_in_terminal holds: the real PC answers -1.
int16_t terminal_character_byte(uint32_t code_point);
// The cells the terminal takes for the Unicode character: 2 for a wide one
// (CJK), 0 for one that joins the character before it (a combining mark)
// or shows nothing, else 1. The real PC answers 1.
uint16_t terminal_character_cells(uint32_t code_point);

}  // namespace machine
