#include "kz/screen/lines.h"

#include "kz/screen/screen.h"

namespace kz {

const char BROWSER_KEYS_LINE[] = "F1% First File  %F2% Last File  %F5% Quit%";
const char VIEWER_KEYS_LINE[] = "F1% Fwd Srch  %F2% Bkwd Srch  %F3% Sel Blk  %F5% Quit%";
const char VIEWER_COMMAND_LINE[] =
    "VIEW FILE: +% fwd, %-% bkwd, %L%ine, %S%earch, %P%ut, %M%odify, %H%elp, %Q%uit []%";

// FIXME: the markup, messages, prompts and the line editor come with the keys
// and lines work; until then these do nothing.
void show_menu_line(const char*) {}
void clear_row(uint8_t) {}
void show_bottom_text(const char*, uint8_t) {}
void show_message(const char*, const char*) {}
int prompt_line(const char*, char*, uint16_t, int, uint8_t) { return 1; }
int read_line(char*, uint16_t, int, uint16_t, uint8_t) { return 1; }
void upcase_string(char*) {}
int read_yes_no() { return 0; }

void clear_screen() { clear_rows(0, 24); }

}  // namespace kz
