// The help screen.
//
// The help file is divided into sections by "#": section 0 is the text before
// the first "#", section k the text after the k-th. Each line is a markup
// line shown from column 5; a line ends at a carriage return, a NUL or a byte
// from 80h up (one more byte, normally the line feed, is dropped), a "#" ends
// the section and drops the line it ends. The whole text page is saved in
// one copy and put back in one copy, so the caller redraws nothing; where
// that cannot be (the screen's size changed meanwhile, or a page taller than
// 25 rows found no room), the screens below draw themselves anew.
//
// The file is looked for beside the program's own file (the path DOS 3 and
// later put after the environment), then in the current directory of the
// drive kz was started on.
#include "kz/help/help.h"

#include "kz/core/drive_directories.h"

#include "kz/screen/key_codes.h"
#include "kz/screen/keys.h"
#include "kz/screen/layers.h"
#include "kz/screen/prompts.h"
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
constexpr uint16_t READ_BUFFER_BYTES = 2048;
// The whole text page is saved: at least 4,096 bytes (a page of 25 rows and
// what follows it), more for a taller or a wider one (two bytes a cell).
constexpr uint16_t PAGE_BYTES = 4096;
constexpr uint16_t LINE_LIMIT = 79;        // characters kept of a help line
constexpr uint8_t HELP_COLUMN = 5;
constexpr uint8_t PROMPT_COLUMN = 15;
constexpr uint8_t PROMPT_END_COLUMN = 64;  // after the closing prompt's final blank
constexpr uint8_t MORE_COLUMN = 68;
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

// The section on screen: its lines from first_line on the rows above the
// status row. A section longer than that is moved through with the cursor
// keys; one that fits, as every section does on a screen of 25, ignores them.
struct HelpPage {
    int16_t file;
    uint32_t section_start;  // file position of the section's first line
    int16_t first_line;      // the section's line on row 0
    int16_t lines;           // the section's lines, counted as it is shown
};

int16_t line_rows() { return status_row(); }

// Reads the section from its start, showing the lines that fall on the
// screen's rows, and counts its lines; at the file's end, the empty text
// after the last line end is no line.
void show_lines(HelpPage& page) {
    runtime::file_seek(page.file, page.section_start);
    char line[LINE_LIMIT + 1];
    int16_t n = 0;
    for (LineEnd end = LINE_FOLLOWS; end == LINE_FOLLOWS; n++) {
        end = read_help_line(page.file, line);
        if (end == SECTION_ENDED || (end == LAST_LINE && line[0] == '\0')) break;
        int16_t row = static_cast<int16_t>(n - page.first_line);
        if (row < 0 || row >= line_rows()) continue;
        set_cursor(static_cast<uint8_t>(row), HELP_COLUMN);
        show_menu_line(line);
    }
    page.lines = n;
}

// The lines and the closing prompt, for the rows there are now; a section
// moved to its end keeps its last line on the last row.
void draw_help(void* context) {
    auto& page = *static_cast<HelpPage*>(context);
    int16_t last_first = static_cast<int16_t>(page.lines - line_rows());
    if (page.first_line > last_first) page.first_line = last_first > 0 ? last_first : 0;
    clear_rows(0, last_row());
    show_lines(page);
    set_cursor(status_row(), PROMPT_COLUMN);
    write_string("Press ESC when you are done with the Help Screen ", ATTR_BRIGHT);
    if (page.lines > line_rows()) {
        set_cursor(status_row(), MORE_COLUMN);
        write_string("PgUp PgDn", ATTR_NORMAL);
        set_cursor(status_row(), PROMPT_END_COLUMN);
    }
}

// The first line that the key brings to row 0, within the section.
int16_t moved_first_line(const HelpPage& page, uint8_t scan_code) {
    int32_t first = page.first_line;
    if (scan_code == SCAN_UP) first--;
    if (scan_code == SCAN_DOWN) first++;
    if (scan_code == SCAN_PAGE_UP) first -= line_rows();
    if (scan_code == SCAN_PAGE_DOWN) first += line_rows();
    int32_t last_first = int32_t{page.lines} - line_rows();
    if (first > last_first) first = last_first;
    if (first < 0) first = 0;
    return static_cast<int16_t>(first);
}

// Keys are compared as get_key values, so the scan code 1Bh of an extended
// key ends the wait as Esc does.
void read_until_escape(HelpPage& page) {
    for (;;) {
        uint8_t key = get_key();
        if (key == KEY_ESC) return;
        if (key != 0) continue;
        uint8_t scan_code = get_key();
        if (scan_code == KEY_ESC) return;
        int16_t first = moved_first_line(page, scan_code);
        if (first == page.first_line) continue;
        page.first_line = first;
        draw_help(&page);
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
    if (!found_directory(static_cast<uint8_t>(start_drive), folder + 3)) return 0;
    return open_in_folder(folder, buffer);
}

// Beside the program first, then in the start drive's directory.
int16_t open_help_file(uint8_t* buffer) {
    int16_t file = open_beside_program(buffer);
    return file != 0 ? file : open_where_started(buffer);
}

machine::FarPtr text_page() { return {0, video_config.text_segment}; }

uint16_t saved_page_bytes() {
    uint16_t bytes = static_cast<uint16_t>(video_config.rows * video_config.columns * 2);
    return bytes > PAGE_BYTES ? bytes : PAGE_BYTES;
}

// Shows the section over the saved page; the buffer is the open file's.
// A page saved at another size than the screen has at the end is not put
// back: the screens below draw themselves anew instead, and 0 is returned
// (the cursor is where they left it); else 1. So it is with a page taller
// than 4,096 bytes that there is no room to save: the memory that a screen
// of 25 rows leaves for help (the viewer keeps it for a large file) is
// never refused help on a taller one.
int show_over_saved_page(int16_t file, int16_t topic, const char* menu_line) {
    uint16_t page_bytes = saved_page_bytes();
    uint8_t rows = video_config.rows;
    uint8_t columns = video_config.columns;
    void* saved = allocate_raw(page_bytes);
    if (saved == nullptr && page_bytes == PAGE_BYTES) {
        runtime::file_close(file);
        show_message(OUT_OF_MEMORY, menu_line);
        return 1;
    }
    if (saved != nullptr) machine::far_copy_in(saved, text_page(), page_bytes);
    HelpPage page{file, 0, 0, 0};
    if (skip_to_section(file, topic) != 0) page.section_start = runtime::file_position(file);
    else page.section_start = runtime::file_size(file);
    {
        // The screens below are not drawn while help stands: they might
        // need memory that help's blocks hold.
        ScreenLayer layer(draw_help, &page, true);
        draw_help(&page);
        read_until_escape(page);
    }
    runtime::file_close(file);
    bool put_back = saved != nullptr && rows == video_config.rows && columns == video_config.columns;
    if (put_back) machine::far_copy_out(text_page(), saved, page_bytes);
    if (saved != nullptr) release(saved);
    if (!put_back) redraw_layers();
    return put_back ? 1 : 0;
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
    } else if (show_over_saved_page(file, topic, menu_line) != 0) {
        set_cursor(row, column);
    }
    if (buffer != nullptr) release(buffer);
    if (memory_available < available) memory_available = available;
    machine::dos_select_drive(entry_drive);
}

}  // namespace kz
