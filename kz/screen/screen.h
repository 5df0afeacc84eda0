// Screen primitives: the BIOS video, keyboard and clock services for one text
// screen on display page 0. Every character kz shows goes through these;
// only the help screen copies the text page directly.
//
// The screen has as many rows and columns as the machine says (25 rows on
// most PCs, 43 or 50 in the EGA and VGA modes of more lines; 80 columns, or
// a terminal's width and height): those figures, video_config.rows and
// video_config.columns, are what every screen of kz lays itself out by.
#pragma once
#include <cstdint>

namespace kz {

constexpr uint16_t ATTR_NORMAL = 0x07;  // ordinary text, blanked cells, prompts
constexpr uint16_t ATTR_BRIGHT = 0x0F;  // highlighted text and messages
constexpr uint16_t ATTR_BAR = 0x70;     // the list's selection where it is a bar: reverse video

enum CursorShape : uint8_t { CURSOR_BLOCK, CURSOR_UNDERLINE, CURSOR_HIDDEN };
enum ScrollDirection : uint8_t { SCROLL_UP, SCROLL_DOWN };

constexpr uint8_t SCREEN_COLUMNS = 80;
constexpr uint8_t DEFAULT_ROWS = 25;
// The fewest rows kz lays out: the 24 of a terminal's usual size still hold
// every screen (the list's header, 20 files and the key line; help's 23
// lines). A screen of fewer rows, or of rows that no adapter has, is taken
// as one of 25.
constexpr uint8_t MIN_ROWS = 24;
constexpr uint8_t MAX_ROWS = 100;
// The most columns kz lays out, what the BIOS's column byte reaches; a
// screen of fewer than SCREEN_COLUMNS is taken as one of 80.
constexpr uint8_t MAX_COLUMNS = 255;

// What depends on the display adapter, fixed at start-up; the rows change
// only when the machine's screen does (a terminal's window resized).
struct VideoConfig {
    uint16_t text_segment;      // B000h (monochrome) or B800h (colour)
    uint16_t cursor_shapes[3];  // BIOS cursor words by CursorShape
    uint8_t rows;               // text rows of the screen, MIN_ROWS to MAX_ROWS
    uint8_t columns;            // text columns of the screen, SCREEN_COLUMNS to MAX_COLUMNS
    bool in_terminal;           // a terminal shows the screen: the list's selection is a bar
                                // of ATTR_BAR, not the design's bright text, and the
                                // quit question names kz, not DOS
};

extern VideoConfig video_config;

// Fills video_config from the equipment word (monochrome when the initial
// video mode bits 4 and 5 are both set, colour otherwise), the machine's
// rows and columns, and whether a terminal shows the screen.
void init_video_config();
// The rows the machine's screen has now, as kz takes them (DEFAULT_ROWS
// for a figure outside MIN_ROWS to MAX_ROWS).
uint8_t machine_rows();
// The columns the machine's screen has now, as kz takes them
// (SCREEN_COLUMNS for fewer).
uint8_t machine_columns();
// The bottom row and the rightmost column of the screen.
uint8_t last_row();
uint8_t last_column();

// The next key value: a character code, or 0 for an extended key whose scan
// code the next call returns. Waits for a key when none is pending. The key
// word 0000h that Ctrl-Break leaves is no key: it is passed over.
uint8_t read_key();
// Whether a scan code is pending or a key waits in the BIOS buffer.
bool key_ready();

void set_cursor(uint8_t row, uint8_t column);
void get_cursor(uint8_t* row, uint8_t* column);
// Writes exactly count bytes from the cursor, no control characters, moving
// the cursor one column on after each.
void write_chars(const char* text, uint16_t count, uint16_t attribute);
// Writes a text from the cursor; TAB moves to the next multiple of 8 without
// writing, line feed starts the next row (scrolling the screen below the last).
void write_string(const char* text, uint16_t attribute);
// Writes the character count times from the cursor; the cursor stays.
void fill_chars(uint8_t character, uint16_t count, uint16_t attribute);
// Blanks rows top to bottom with ATTR_NORMAL; the cursor stays.
void clear_rows(uint8_t top, uint8_t bottom);
// Moves rows top to bottom by lines rows; entering rows are blank; 0 blanks all.
void scroll_rows(ScrollDirection direction, uint8_t top, uint8_t bottom, uint8_t lines);
void set_cursor_shape(CursorShape shape);
// Sounds the speaker through the BIOS teletype; nothing is written.
void beep();
// Timer ticks since midnight.
uint32_t read_ticks();

// One character made upper case: a to z only.
inline uint8_t to_upper(uint8_t c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; }

}  // namespace kz
