// Characters beyond code page 437 on the emulated PC's screen, for the
// terminal that shows it: a side table of one Unicode character for each
// cell of the text memory (PcState::cell_characters), set by
// machine::video_show_character, cleared by the BIOS services that write a
// cell, moved with the cells by the BIOS scroll, and read for a cell only
// while the cell holds machine::CHARACTER_CELL, so that a program that
// writes the text memory itself needs to know nothing of it.
#pragma once
#include <cstdint>
#include <vector>

#include "machine/emulated/pc.h"
#include "machine/video.h"

namespace emulated {

// What a cell of shown_characters holds for the right half of a two-cell
// character: a value beyond Unicode.
constexpr uint32_t CELL_TAIL = machine::RIGHT_HALF;

// The cells the terminal takes for the character, as the C library counts
// them in a UTF-8 locale: 2 for the wide ones of East Asian scripts (and the
// wide pictographs), 0 for combining marks and characters of no width, else
// 1 (one it does not know included). The one width of every home that shows
// characters: the emulated PC's sessions and the terminal alike.
int character_cells(char32_t c);

// Whether the terminal is sent the character itself; else it is shown as
// "?". Not sent: controls (C1), surrogates, values past U+10FFFF,
// noncharacters, what the C library does not know, and the characters that
// would reorder or end the terminal's line (the direction controls, the
// line and paragraph separators, the interlinear annotation marks).
bool shown_as_itself(char32_t c);

// Cells first to first + count - 1 of the text memory were written: their
// characters go.
void cells_written(EmulatedPc& pc, uint32_t first, uint32_t count);

// The scroll's rows of the side table moved as the BIOS moves the cells'
// (the window already kept inside the screen, lines from 1 to its height).
void scroll_cell_characters(EmulatedPc& pc, int lines, int top, int left, int bottom, int right, bool up);

// The screen's rows × columns cells as the terminal is to show them beyond
// their bytes: a cell's Unicode character, CELL_TAIL for the right half of
// a wide one, 0 for a cell that shows its byte.
void shown_characters(EmulatedPc& pc, std::vector<uint32_t>& out);

}  // namespace emulated
