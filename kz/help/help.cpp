// The help screen.
//
// The help file is divided into sections by "#": section 0 is the text before
// the first "#", section k the text after the k-th. Each line is a markup
// line shown from column 5; a line ends at a carriage return, a NUL or a byte
// from 80h up (one more byte, normally the line feed, is dropped), a "#" ends
// the section and drops the line it ends. The whole text page is saved in
// one copy and put back in one copy, so the caller redraws nothing.
//
// The file is looked for beside the program's own file (the path DOS 3 and
// later put after the environment), then in the current directory of the
// drive kz was started on.
#include "kz/help/help.h"

#include "kz/core/drive_directories.h"

#include "kz/screen/keys.h"
#include "kz/screen/lines.h"
#include "kz/screen/screen.h"
#include "kz/core/heap.h"
#include "kz/core/stops.h"
#include "machine/directories.h"
#include "machine/dos.h"
#include "machine/environment.h"
#include "machine/memory.h"
#include "runtime/file_handle.h"

namespace kz {

namespace {

constexpr uint16_t PROGRAM_PATH_BYTES = 80;  // "D:\", a directory path of up to 64 bytes, the file's name
const char OUT_OF_MEMORY[] = "Out of Memory";
constexpr uint16_t READ_BUFFER_BYTES = 2048;
constexpr uint16_t PAGE_BYTES = 4096;
constexpr uint16_t LINE_LIMIT = 79;        // characters kept of a help line
constexpr uint8_t HELP_ROWS = 24;          // rows 0 to 23; row 24 is the prompt
constexpr uint8_t HELP_COLUMN = 5;
constexpr uint8_t ESC = 0x1B;
constexpr int16_t SECTION_MARK = '#';

enum LineEnd : uint8_t { LINE_FOLLOWS, LAST_LINE, SECTION_ENDED };

// Passes topic section marks; 0 when the file ended first.
int16_t skip_to_section(int16_t file, int16_t topic) {
    for (int16_t passed = 0; passed < topic;) {
        int16_t c = runtime::file_read_byte(file);
        if (c < 0) return 0;
        if (c == SECTION_MARK) passed++;
    }
    return 1;
}

// Reads one line into line (cut at LINE_LIMIT characters).
LineEnd read_help_line(int16_t file, char* line) {
    uint16_t n = 0;
    line[0] = '\0';
    for (;;) {
        int16_t c = runtime::file_read_byte(file);
        if (c < 0) return LAST_LINE;
        if (c == SECTION_MARK) {
            line[0] = '\0';
            return SECTION_ENDED;
        }
        if (c == '\r' || c == 0 || c >= 0x80) {
            runtime::file_read_byte(file);
            return LINE_FOLLOWS;
        }
        if (n < LINE_LIMIT) {
            line[n++] = static_cast<char>(c);
            line[n] = '\0';
        }
    }
}

// A section of more than 24 lines shows its first 24.
void show_section(int16_t file, int16_t topic) {
    if (skip_to_section(file, topic) == 0) return;
    char line[LINE_LIMIT + 1];
    for (uint8_t row = 0; row < HELP_ROWS; row++) {
        LineEnd end = read_help_line(file, line);
        if (end == SECTION_ENDED) return;
        set_cursor(row, HELP_COLUMN);
        show_menu_line(line);
        if (end == LAST_LINE) return;
    }
}

void wait_for_escape() {
    while (get_key() != ESC) {
    }
}

// Opens the help file in the folder ("D:\" or "D:\DIR"): that folder is made
// its drive's current directory for the open alone (an open file stays
// reachable when the directory changes), and the drive's directory is put
// back. 0 when the folder is not there or holds no help file.
int16_t open_in_folder(const char* folder, uint8_t* buffer) {
    char saved[3 + machine::DIRECTORY_PATH_BYTES] = {folder[0], ':', '\\'};
    uint8_t drive = static_cast<uint8_t>((folder[0] | 0x20) - 'a' + 1);
    if (machine::dos_get_directory(drive, saved + 3) != 0 || machine::dos_set_directory(folder) != 0) return 0;
    char name[] = "?:zadivi.hlp";
    name[0] = folder[0];
    int16_t file = runtime::file_open(name, buffer, READ_BUFFER_BYTES);
    machine::dos_set_directory(saved);
    return file;
}

// The folder of the program's own file; 0 when DOS named none.
int16_t open_beside_program(uint8_t* buffer) {
    char path[PROGRAM_PATH_BYTES];
    int16_t length = machine::program_path(path, sizeof path);
    if (length < 3 || length >= static_cast<int16_t>(sizeof path) || path[1] != ':') return 0;
    char* last_separator = nullptr;
    for (char* p = path + 2; *p != '\0'; p++) {
        if (*p == '\\') last_separator = p;
    }
    if (last_separator == nullptr) return 0;
    last_separator[last_separator == path + 2 ? 1 : 0] = '\0';  // "D:\" for the root, else "D:\DIR"
    return open_in_folder(path, buffer);
}

// The start drive's directory as kz found it, not the folder shown: a
// folder the user walks into holds no help file of kz's.
int16_t open_where_started(uint8_t* buffer) {
    char folder[3 + FOLDER_BYTES] = {static_cast<char>('A' + start_drive), ':', '\\'};
    if (found_directory(static_cast<uint8_t>(start_drive), folder + 3) != 0) return 0;
    return open_in_folder(folder, buffer);
}

// Beside the program first, then in the start drive's directory.
int16_t open_help_file(uint8_t* buffer) {
    int16_t file = open_beside_program(buffer);
    return file != 0 ? file : open_where_started(buffer);
}

machine::FarPtr text_page() { return {0, video_config.text_segment}; }

// Shows the section over the saved page; the buffer is the open file's.
void show_over_saved_page(int16_t file, int16_t topic, const char* menu_line) {
    void* saved = allocate_raw(PAGE_BYTES);
    if (saved == nullptr) {
        runtime::file_close(file);
        show_message(OUT_OF_MEMORY, menu_line);
        return;
    }
    machine::far_copy_in(saved, text_page(), PAGE_BYTES);
    clear_rows(0, 24);
    show_section(file, topic);
    set_cursor(STATUS_ROW, 15);
    write_string("Press ESC when you are done with the Help Screen ", ATTR_BRIGHT);
    wait_for_escape();
    runtime::file_close(file);
    machine::far_copy_out(text_page(), saved, PAGE_BYTES);
    release(saved);
}

}  // namespace

// Help is there whenever H can be pressed, so a shortage of either block is
// a message, never the end of the program. Every block taken is given back
// on every way out, so that pressing H over and over without a help file
// costs no memory. The estimate memory_available
// is put back too: each allocation lowers it by the request, a release only
// raises it to the largest free block, so a showing that holds nothing
// afterwards would otherwise still shrink the buffers sized from it.
void show_help(int16_t topic, const char* menu_line) {
    uint16_t available = memory_available;
    uint8_t row, column;
    get_cursor(&row, &column);
    uint8_t entry_drive = machine::dos_get_default_drive();
    machine::dos_select_drive(static_cast<uint8_t>(start_drive));
    auto* buffer = static_cast<uint8_t*>(allocate_raw(READ_BUFFER_BYTES));
    int16_t file = buffer != nullptr ? open_help_file(buffer) : 0;
    if (buffer == nullptr) {
        show_message(OUT_OF_MEMORY, menu_line);
    } else if (file == 0) {
        show_message("Help File Not Found", menu_line);
    } else {
        show_over_saved_page(file, topic, menu_line);
        set_cursor(row, column);
    }
    if (buffer != nullptr) release(buffer);
    if (memory_available < available) memory_available = available;
    machine::dos_select_drive(entry_drive);
}

}  // namespace kz
