// A test program for the status lines, prompts and messages: it runs on the
// emulated PC like kz and shows what the operations give back.
#include "host/images.h"
#include "kz/screen/keys.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "kz/core/heap.h"
#include "kz/startup/startup.h"
#include "machine/memory.h"
#include "runtime/format.h"
#include "runtime/memory.h"
#include "runtime/text.h"
#include "tests/programs/test_programs.h"

namespace test_programs {

namespace {

constexpr uint8_t RESULT_ROW = 2;

// The command tail's arguments; slot 1 is the mode.
struct Arguments {
    char* slots[kz::MAX_ARGUMENT_SLOTS];
    int16_t count;
    const char* operator[](int16_t i) const { return i < count ? slots[i] : ""; }
};

Arguments arguments() {
    Arguments a;
    a.count = kz::split_arguments(static_cast<uint8_t*>(machine::near_pointer(machine::program_frame().command_tail)),
                                  a.slots);
    return a;
}

uint16_t number(const char* text) {
    uint16_t n = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; p++) n = static_cast<uint16_t>(n * 10 + (*p - '0'));
    return n;
}

void show_result(const char* text) {
    kz::set_cursor(RESULT_ROW, 0);
    kz::fill_chars(' ', 80, kz::ATTR_NORMAL);
    kz::write_string(text, kz::ATTR_NORMAL);
}

// prompt MAXIMUM U|L PROMPT: reads line after line; row 2 shows "0[text]"
// after Enter and "1" after F5.
[[noreturn]] void prompt_mode(const Arguments& a) {
    uint16_t maximum = number(a[2]);
    bool upper_case = a[3][0] == 'U';
    for (;;) {
        char buffer[128];
        char shown[140];
        if (kz::prompt_line(a[4], buffer, maximum, upper_case, 0x3F)) {
            runtime::format(shown, sizeof shown, "0[%s]", buffer);
        } else {
            runtime::text_copy(shown, "1");
        }
        show_result(shown);
    }
}

// yesno: asks on rows 4, 5, ... in turn; row 2 collects the answers.
[[noreturn]] void yes_no_mode() {
    char answers[40] = "";
    for (uint8_t row = 4;; row++) {
        kz::set_cursor(row, 0);
        kz::show_menu_line(kz::DELETE_QUESTION);
        runtime::text_append(answers, kz::read_yes_no() ? "1" : "0");
        uint8_t r, c;
        kz::get_cursor(&r, &c);
        show_result(answers);
        kz::set_cursor(r, c);
    }
}

// message keys|empty: shows "File Not Found" from the cursor at (10, 7) and
// writes "back" where the cursor is afterwards.
[[noreturn]] void message_mode(const Arguments& a) {
    const char* menu = runtime::text_compare(a[2], "keys") == 0 ? kz::BROWSER_KEYS_LINE : "";
    for (;;) {
        kz::set_cursor(10, 7);
        kz::show_message("File Not Found", menu);
        kz::write_string("back", kz::ATTR_NORMAL);
        while (kz::get_key() != 'm') {
        }
    }
}

void fill_row(uint8_t row, char c) {
    kz::set_cursor(row, 0);
    kz::fill_chars(static_cast<uint8_t>(c), 80, kz::ATTR_NORMAL);
}

// menu: fills the screen, clears it and draws markup lines on it:
//   row 0  the browser's command line
//   row 3  "A%B" over a row of "x"
//   row 5  a bright segment of 100 "L"
//   row 6  nine segments of ten digits each (90 shown characters)
//   row 7  from column 5, eighty "M" and "N" in eight segments, row 8 "y"
//   row 10 a row of "x" cleared with clear_row
//   row 24 the browser's function-key line, then "BOTTOM" from column 50
[[noreturn]] void menu_mode() {
    kz::set_cursor(0, 0);
    kz::fill_chars('#', 2000, kz::ATTR_BRIGHT);
    kz::clear_screen();
    kz::set_cursor(0, 0);
    kz::show_menu_line(kz::BROWSER_COMMAND_LINE);
    uint8_t r, c;
    kz::get_cursor(&r, &c);
    fill_row(3, 'x');
    kz::set_cursor(3, 0);
    kz::show_menu_line("A%B");
    char line[200];
    runtime::mem_fill(line, 'L', 100);
    runtime::text_copy(line + 100, "%");
    kz::set_cursor(5, 0);
    kz::show_menu_line(line);
    char* p = line;
    for (int s = 0; s < 9; s++) {
        for (int i = 0; i < 10; i++) *p++ = static_cast<char>('0' + s);
        *p++ = '%';
    }
    *p = '\0';
    kz::set_cursor(6, 0);
    kz::show_menu_line(line);
    fill_row(8, 'y');
    p = line;
    for (int s = 0; s < 8; s++) {
        for (int i = 0; i < 10; i++) *p++ = s % 2 == 0 ? 'M' : 'N';
        *p++ = '%';
    }
    *p = '\0';
    kz::set_cursor(7, 5);
    kz::show_menu_line(line);
    fill_row(10, 'x');
    kz::clear_row(10);
    kz::set_cursor(24, 0);
    kz::show_menu_line(kz::BROWSER_KEYS_LINE);
    kz::show_bottom_text("BOTTOM", 50);
    char where[20];
    runtime::format(where, sizeof where, "%u,%u", unsigned{r}, unsigned{c});
    show_result(where);
    for (;;) kz::get_key();
}

[[noreturn]] void run_line_operations() {
    reserve_heap();
    kz::init_video_config();
    Arguments a = arguments();
    const char* mode = a[1];
    if (runtime::text_compare(mode, "prompt") == 0) prompt_mode(a);
    if (runtime::text_compare(mode, "yesno") == 0) yes_no_mode();
    if (runtime::text_compare(mode, "message") == 0) message_mode(a);
    menu_mode();
}

}  // namespace

emulated::ProgramImage line_operations() { return {run_line_operations, host::KZ_STATIC_BYTES, false}; }

}  // namespace test_programs
