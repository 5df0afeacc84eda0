// The emulated PC's screen: the adapter that the equipment word picks, its
// text page, and the rows and columns that the BIOS data area holds. The
// BIOS video services that write on it are machine/emulated/video.cpp.
#pragma once
#include <cstdint>

#include "machine/emulated/pc_state.h"

namespace emulated {

class PcScreen {
public:
    explicit PcScreen(PcState* state) : state_(state) {}

    void set_equipment(uint16_t word) { state_->equipment = word; }
    // The colour adapter's page, or the monochrome one's when the equipment
    // word says 80 x 25 monochrome.
    uint16_t text_segment() const { return (state_->equipment & 0x30) == 0x30 ? MONO_SEGMENT : COLOUR_SEGMENT; }
    uint8_t* text_page() { return &state_->memory[text_segment() * 16u]; }
    // The screen's rows, 1 to MAX_TEXT_ROWS, as the BIOS data area holds them.
    uint8_t screen_rows() const;
    // Gives the screen rows (kept within 1 to MAX_TEXT_ROWS), as a mode set
    // of the BIOS would; the text page keeps what it shows.
    void set_screen_rows(int rows);
    // The screen's columns, DEFAULT_TEXT_COLUMNS to MAX_TEXT_COLUMNS, as the
    // BIOS data area's word holds them; set_screen_columns keeps them there.
    uint8_t screen_columns() const;
    void set_screen_columns(int columns);
    // Whether a terminal shows the screen: the terminal front end says so.
    void set_shown_in_terminal(bool shown) { state_->shown_in_terminal = shown; }

private:
    PcState* state_;
};

}  // namespace emulated
