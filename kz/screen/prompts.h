// Status lines, prompts and messages: menu and function-key lines in the
// markup that highlights command letters, the prompt with its line editor,
// the yes-or-no answer, and messages that beep and wait for Esc.
//
// Markup: each "%" closes a segment; segments alternate bright and normal,
// the first bright; text after the last "%" is not shown.
#pragma once
#include <cstdint>

namespace kz {

constexpr uint8_t COMMAND_ROW = 0;  // command lines and every prompt
// Function-key lines and messages: the bottom row (24 on a screen of 25).
uint8_t status_row();

// The screens' fixed lines, in markup: the command lines of row 0 and the
// function-key lines of the status row.
extern const char BROWSER_COMMAND_LINE[];
// The browser's keys line, with a note after its keys while entries are
// tagged (note_on_browser_keys).
constexpr uint16_t BROWSER_KEYS_LINE_BYTES = 100;
extern char BROWSER_KEYS_LINE[BROWSER_KEYS_LINE_BYTES];
// Puts the note (shown as it is, "" for none) after the browser's keys.
void note_on_browser_keys(const char* note);
extern const char VIEWER_COMMAND_LINE[];
extern const char VIEWER_KEYS_LINE[];
// The questions on row 0: leaving kz, deleting a file, and a destination
// that exists (asked by Copy and by the viewer's put).
extern const char QUIT_QUESTION[];
// The quit question in a terminal, where leaving kz leads back to the
// shell rather than to DOS.
extern const char TERMINAL_QUIT_QUESTION[];
extern const char DELETE_QUESTION[];
extern const char DESTINATION_QUESTION[];
// The same within a group, where L replaces this file and every other of
// the group that exists.
extern const char GROUP_DESTINATION_QUESTION[];

// What show_message writes after every message's text.
extern const char MESSAGE_SUFFIX[];
// The messages that more than one place shows: a key that has no command
// where it was typed, a drive letter the machine has no drive for, and a
// control block or buffer that finds no memory.
extern const char INCORRECT_COMMAND[];
extern const char INCORRECT_DRIVE[];
extern const char OUT_OF_MEMORY[];
extern const char FOREIGN_CHARACTER[];  // a character typed in a terminal that code page 437 has not
// A Replace that cannot be written beside the old file (no room or no
// scratch file there) is refused: written in place, a copy stopped or
// failed would leave neither file.
extern const char NO_SAFE_REPLACE[];

// The quit question of the home: TERMINAL_QUIT_QUESTION where a terminal
// shows the screen, QUIT_QUESTION on a PC's own.
const char* quit_question();
// Shows a markup line from the cursor and blanks the rest of the row.
void show_menu_line(const char* markup);
// Blanks every row; the cursor stays.
void clear_screen();
// Blanks the row but its last cell (the first 79 of 80); the cursor goes
// to its column 0.
void clear_row(uint8_t row);
// Writes the text bright on the status row from the column.
void show_bottom_text(const char* text, uint8_t column);
// Shows the message on the status row with MESSAGE_SUFFIX, beeps, waits for Esc,
// then puts the menu line back and the cursor where it was.
void show_message(const char* message, const char* menu_line);
// Shows the prompt on the command row and reads a line: true on Enter,
// false when the cancel key was pressed.
bool prompt_line(const char* prompt, char* buffer, uint16_t maximum, bool upper_case,
                 uint8_t cancel_scan_code);
// True for Y, false for N or F5, echoing the letter bright.
bool read_yes_no();
// Shows the yes-or-no question (a command line) on the command row and
// reads the answer with read_yes_no.
bool ask_yes_no(const char* question);
// Shows a command line on the command row, the cursor after it; a
// ScreenLayer's draw for a question that waits there.
void draw_question(void* markup);

}  // namespace kz
