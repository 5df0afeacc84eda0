#include "kz/screen/prompts.h"

#include "kz/screen/key_codes.h"
#include "kz/screen/keys.h"
#include "kz/screen/layers.h"
#include "kz/screen/screen.h"
#include "runtime/text.h"

namespace kz {

const char BROWSER_COMMAND_LINE[] =
    "KZ : %re%N%ame, %D%elete, %C%opy, %V%iew, %F%ind, %R%ead Dir, %H%elp, %Q%uit []%";
namespace {
const char BROWSER_KEYS[] = "F1% First File  %F2% Last File  %F5% Quit%";
}  // namespace
char BROWSER_KEYS_LINE[BROWSER_KEYS_LINE_BYTES] = "F1% First File  %F2% Last File  %F5% Quit%";

void note_on_browser_keys(const char* note) {
    char* end = BROWSER_KEYS_LINE + sizeof BROWSER_KEYS - 1;
    const char* limit = BROWSER_KEYS_LINE + BROWSER_KEYS_LINE_BYTES - 1;
    for (const char* p = BROWSER_KEYS; p < BROWSER_KEYS + sizeof BROWSER_KEYS - 1; p++) BROWSER_KEYS_LINE[p - BROWSER_KEYS] = *p;
    while (*note != '\0' && end < limit) *end++ = *note++;
    *end = '\0';
}
const char VIEWER_COMMAND_LINE[] =
    "VIEW FILE: +% fwd, %-% bkwd, %L%ine, %S%earch, %P%ut, %M%odify, %H%elp, %Q%uit []%";
const char VIEWER_KEYS_LINE[] = "F1% Fwd Srch  %F2% Bkwd Srch  %F3% Sel Blk  %F5% Quit%";
const char QUIT_QUESTION[] = "EXIT TO DOS :  Y%es, %N%o []%";
const char TERMINAL_QUIT_QUESTION[] = "EXIT KZ :  Y%es, %N%o []%";
const char DELETE_QUESTION[] = "DELETE FILE :  Y%es, %N%o []%";
const char DESTINATION_QUESTION[] = "Destination File Exists : A%ppend, %R%eplace, %H%elp, %Q%uit []% ";
const char GROUP_DESTINATION_QUESTION[] =
    "Destination File Exists : A%ppend, %R%eplace, %H%elp, %Q%uit, Replace a%L%l []% ";

const char MESSAGE_SUFFIX[] = ".  Press ESC :";
const char INCORRECT_COMMAND[] = "Incorrect Command Character Entered";
const char INCORRECT_DRIVE[] = "Incorrect Drive Specifier";
const char OUT_OF_MEMORY[] = "Out of Memory";
const char FOREIGN_CHARACTER[] = "Character not in Code Page 437";
const char NO_SAFE_REPLACE[] = "No Room to Replace Safely - Not Replaced";

namespace {

constexpr uint8_t ROW_CELLS = SCREEN_COLUMNS;
constexpr uint16_t SEGMENT_BYTES = 80;  // at most 79 characters and the NUL

// Blanks the cells from the cursor to the end of its row; the cursor stays.
void blank_rest_of_row() {
    uint8_t row, column;
    get_cursor(&row, &column);
    if (column < ROW_CELLS) fill_chars(' ', static_cast<uint16_t>(ROW_CELLS - column), ATTR_NORMAL);
}

uint16_t other_attribute(uint16_t attribute) { return attribute == ATTR_NORMAL ? ATTR_BRIGHT : ATTR_NORMAL; }

// The line editor's text and where it stands on the screen.
struct LineEditor {
    const char* prompt;  // stands on the command row before the text
    char* buffer;
    uint16_t length;
    uint8_t start_row;
    uint8_t start_column;
    uint16_t echo_attribute;
};

void place_at_end(const LineEditor& editor) {
    set_cursor(editor.start_row, static_cast<uint8_t>(editor.start_column + editor.length));
}

void erase_last(LineEditor& editor) {
    if (editor.length == 0) return;
    editor.length--;
    place_at_end(editor);
    fill_chars(' ', 1, editor.echo_attribute);
}

void erase_all(LineEditor& editor) {
    if (editor.length == 0) return;
    set_cursor(editor.start_row, editor.start_column);
    fill_chars(' ', editor.length, editor.echo_attribute);
    editor.length = 0;
}

// A full line refuses every key with a beep, control characters too; below
// that every character from 20h on is taken, those of code page 437 from
// 80h (typed with Alt on the numeric pad, or in a terminal) too.
void type_character(LineEditor& editor, uint8_t key, uint16_t maximum) {
    if (editor.length >= maximum) {
        beep();
        return;
    }
    if (key < 0x20) return;
    editor.buffer[editor.length++] = static_cast<char>(key);
    char echo = static_cast<char>(key);
    write_chars(&echo, 1, editor.echo_attribute);
}

// The prompt and the text typed so far, the cursor after them.
void draw_editor(void* context) {
    auto& editor = *static_cast<LineEditor*>(context);
    set_cursor(COMMAND_ROW, 0);
    write_string(editor.prompt, ATTR_NORMAL);
    blank_rest_of_row();
    get_cursor(&editor.start_row, &editor.start_column);
    set_cursor(editor.start_row, editor.start_column);
    write_chars(editor.buffer, editor.length, editor.echo_attribute);
}

// The message on the status row; then every layer drawn again, since the
// status row held whatever line the prompt's caller had put there.
void refuse_foreign_character() {
    show_message(FOREIGN_CHARACTER, "");
    redraw_layers();
}

void upcase_string(char* text) {
    for (char* p = text; *p != '\0'; p++) *p = static_cast<char>(to_upper(static_cast<uint8_t>(*p)));
}

bool edit_line(LineEditor& editor, uint16_t maximum, bool upper_case, uint8_t cancel_scan_code) {
    ScreenLayer layer(draw_editor, &editor);
    for (;;) {
        uint8_t key = get_key();
        if (key == KEY_ENTER) {
            editor.buffer[editor.length] = '\0';
            if (upper_case) upcase_string(editor.buffer);
            return true;
        }
        if (key == KEY_ESC) {
            erase_all(editor);
        } else if (key == KEY_BACKSPACE) {
            erase_last(editor);
        } else if (key == 0) {
            uint8_t scan = get_key();
            if (scan == cancel_scan_code) return false;
            if (scan == SCAN_LEFT) erase_last(editor);
            if (scan == SCAN_FOREIGN_CHARACTER) refuse_foreign_character();
        } else {
            type_character(editor, key, maximum);
        }
    }
}

struct Message {
    const char* text;
    uint8_t row;     // where the cursor goes back to afterwards
    uint8_t column;
};

// The message on the status row; the cursor as the layers below left it is
// where it goes back to. A text too long for the row but its last cell
// (which the beep's teletype would scroll past) loses its end, so that
// MESSAGE_SUFFIX always shows.
void draw_message(void* context) {
    auto& message = *static_cast<Message*>(context);
    get_cursor(&message.row, &message.column);
    set_cursor(status_row(), 0);
    uint16_t room = static_cast<uint16_t>(last_column() - (sizeof MESSAGE_SUFFIX - 1));
    uint16_t length = runtime::text_length(message.text);
    write_chars(message.text, length < room ? length : room, ATTR_BRIGHT);
    write_string(MESSAGE_SUFFIX, ATTR_BRIGHT);
    blank_rest_of_row();
}

}  // namespace

void draw_question(void* markup) {
    set_cursor(COMMAND_ROW, 0);
    show_menu_line(static_cast<const char*>(markup));
}

// A line of more than 80 shown characters (fewer when it starts further
// right) and a segment of more than 79 lose their surplus characters, so the
// line never writes past column 79 of its row nor beyond its segment buffer.
void show_menu_line(const char* markup) {
    uint8_t row, column;
    get_cursor(&row, &column);
    uint16_t room = column < ROW_CELLS ? static_cast<uint16_t>(ROW_CELLS - column) : 0;
    uint16_t shown = 0;
    uint16_t attribute = ATTR_NORMAL;
    char segment[SEGMENT_BYTES];
    uint16_t segment_length = 0;
    for (const char* p = markup; *p != '\0'; p++) {
        if (*p == '%') {
            attribute = other_attribute(attribute);
            segment[segment_length] = '\0';
            write_string(segment, attribute);
            segment_length = 0;
        } else if (shown < room && segment_length < SEGMENT_BYTES - 1) {
            segment[segment_length++] = *p;
            shown++;
        }
    }
    // A segment still in the buffer is not shown, but its cells are kept. A
    // full row blanks nothing: the BIOS is never asked for a count of 0.
    if (shown < room) fill_chars(' ', static_cast<uint16_t>(room - shown), ATTR_NORMAL);
}

uint8_t status_row() { return last_row(); }

const char* quit_question() { return video_config.in_terminal ? TERMINAL_QUIT_QUESTION : QUIT_QUESTION; }

void clear_screen() { clear_rows(0, last_row()); }

// The last column keeps what it showed.
void clear_row(uint8_t row) {
    set_cursor(row, 0);
    fill_chars(' ', last_column(), ATTR_NORMAL);
}

void show_bottom_text(const char* text, uint8_t column) {
    set_cursor(status_row(), column);
    write_string(text, ATTR_BRIGHT);
}

void show_message(const char* text, const char* menu_line) {
    Message message{text, 0, 0};
    {
        ScreenLayer layer(draw_message, &message);
        draw_message(&message);
        beep();
        while (get_key() != KEY_ESC) {
        }
    }
    set_cursor(status_row(), 0);
    show_menu_line(menu_line);
    set_cursor(message.row, message.column);
}

bool prompt_line(const char* prompt, char* buffer, uint16_t maximum, bool upper_case,
                 uint8_t cancel_scan_code) {
    LineEditor editor{prompt, buffer, 0, 0, 0, ATTR_BRIGHT};
    draw_editor(&editor);
    return edit_line(editor, maximum, upper_case, cancel_scan_code);
}

bool ask_yes_no(const char* question) {
    draw_question(const_cast<char*>(question));
    ScreenLayer layer(draw_question, const_cast<char*>(question));
    return read_yes_no();
}

bool read_yes_no() {
    for (;;) {
        uint8_t key = to_upper(get_key());
        if (key == 'Y' || key == 'N') {
            char echo = static_cast<char>(key);
            write_chars(&echo, 1, ATTR_BRIGHT);
            return key == 'Y';
        }
        if (key == 0 && get_key() == SCAN_F5) return false;
        show_message(INCORRECT_COMMAND, BROWSER_KEYS_LINE);
    }
}

}  // namespace kz
