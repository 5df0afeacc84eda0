// The browser's command loop: each turn names the selected file, reads one
// key and runs the command that the browser's table binds to it.
//
// Before a command that reads or changes files, every drive's current
// directory is made the folder of that drive's topmost table, so that a
// name without a drive is in the folder shown and "B:NAME" in the folder of
// B's topmost table; a command on an entry of the table shown is refused
// when its folder cannot be made current, rather than run in another.
#include "kz/browser/command_loop.h"

#include "kz/browser/dir_table.h"
#include "kz/browser/file_commands.h"
#include "kz/browser/file_ops.h"
#include "kz/browser/group_commands.h"
#include "kz/browser/list_screen.h"
#include "kz/browser/table_stack.h"
#include "kz/browser/tags.h"
#include "kz/help/help.h"
#include "kz/screen/key_codes.h"
#include "kz/screen/key_dispatch.h"
#include "kz/screen/keys.h"
#include "kz/screen/layers.h"
#include "kz/screen/prompts.h"
#include "kz/screen/mouse.h"
#include "kz/screen/screen.h"
#include "kz/core/heap.h"
#include "kz/viewer/viewer_loop.h"
#include "machine/directories.h"

namespace kz {

namespace {

constexpr uint16_t ANSWER_BYTES = 15;
constexpr uint16_t FIND_ANSWER_LIMIT = 12;
constexpr uint16_t DRIVE_ANSWER_LIMIT = 2;
const char NO_FILE[] = "No Files Listed";
const char PATH_TOO_LONG[] = "Folder Path Too Long";
const char BAD_FOLDER_NAME[] = "Folder Name Cannot be Used";

struct BrowserState {
    ListPosition position;       // the list position, kept across tables
    char selected_name[15];      // "D:NAME.EXT" of the selected entry; empty when there is none
    bool leaving;                // the user has chosen to leave
    char echoed;                 // the letter of the command that runs, shown beside the selection; 0 for none
};

// A binding's marks: what the browser does around its command.
enum BrowserMarks : uint8_t {
    ECHOED = 1,      // the letter is echoed beside the selection, the command line put back after
    IN_FOLDERS = 2,  // reads or changes files: the drives' folders are made current first
};

const DirEntry* selected_entry(const BrowserState& s) { return entry_at(s.position.top + s.position.row); }

uint8_t shown_drive() { return static_cast<uint8_t>(current_table->drive - 'A'); }

// Whether the table shown has a selected entry (an empty table has none)
// and its folder is the drive's current directory, so that a command
// reaches the entry listed.
bool entry_reachable() {
    if (entry_count == 0) {
        show_message(NO_FILE, BROWSER_KEYS_LINE);
        return false;
    }
    if (!enter_drive_folder(shown_drive())) {
        show_message(FOLDER_GONE, BROWSER_KEYS_LINE);
        return false;
    }
    return true;
}

// Rename, Delete and Copy leave folders alone: on a folder's row the
// refusal is shown instead.
bool file_selected(const BrowserState& s, const char* refusal) {
    if (!entry_reachable()) return false;
    if (!is_folder(selected_entry(s))) return true;
    show_message(refusal, BROWSER_KEYS_LINE);
    return false;
}

void rename(BrowserState& s) {
    if (file_selected(s, "Cannot Rename a Folder")) rename_command(s.position);
}

// With tags D deletes the tagged entries; on a folder, the folder whole.
void remove(BrowserState& s) {
    if (entry_count > 0 && tagged_count(current_table) > 0) {
        if (entry_reachable()) delete_group_command(s.position);
    } else if (entry_count > 0 && is_folder(selected_entry(s)) && selected_entry(s)->name[0] != '.') {
        if (entry_reachable()) delete_group_command(s.position);
    } else if (file_selected(s, "Cannot Delete a Folder")) {
        delete_command(s.position);
    }
}

void tag(BrowserState& s) { toggle_tag(s.position); }
void invert_tags(BrowserState& s) { invert_file_tags(s.position); }

void make_folder(BrowserState& s) {
    if (!enter_drive_folder(shown_drive())) {
        show_message(FOLDER_GONE, BROWSER_KEYS_LINE);
        return;
    }
    make_folder_command(s.position);
}

// Whether the command acts on a group: the tagged entries, or a folder
// (never "..") with everything inside.
bool group_selected(const BrowserState& s) {
    if (entry_count == 0) return false;
    return tagged_count(current_table) > 0 || (is_folder(selected_entry(s)) && selected_entry(s)->name[0] != '.');
}

// With tags C copies the tagged entries; on a folder, the folder whole.
void copy(BrowserState& s) {
    if (group_selected(s)) {
        if (entry_reachable()) transfer_group_command(s.position, false);
    } else if (file_selected(s, "Cannot Copy a Folder")) {
        copy_command(s.position);
    }
}

// M moves the selected file, the tagged entries or a folder whole.
void move(BrowserState& s) {
    if (group_selected(s) ? entry_reachable() : file_selected(s, "Cannot Move a Folder"))
        transfer_group_command(s.position, true);
}

// The folder becomes a table on top of the stack, as Read Dir makes one of
// a drive; F5 goes back. Nothing is pushed when the folder cannot be made
// current (taken away since it was listed), when its names cannot be read
// (which a search alone would list as an empty folder) or a table has no
// room.
void open_folder(BrowserState& s) {
    char folder[FOLDER_BYTES];
    uint8_t drive = shown_drive();
    if (!usable_folder_name(selected_entry(s))) {
        show_message(BAD_FOLDER_NAME, BROWSER_KEYS_LINE);
    } else if (!folder_of_entry(selected_entry(s), folder)) {
        show_message(PATH_TOO_LONG, BROWSER_KEYS_LINE);
    } else if (!room_for_table()) {
        show_message(NO_ROOM_FOR_TABLE, BROWSER_KEYS_LINE);
    } else if (!set_drive_directory(drive, folder)) {
        show_message(FOLDER_GONE, BROWSER_KEYS_LINE);
    } else if (!machine::dos_directory_readable(static_cast<uint8_t>(drive + 1))) {
        show_message(FOLDER_UNREADABLE, BROWSER_KEYS_LINE);
    } else {
        push_table(current_table->drive, folder);
        read_directory(drive);
        s.position = {0, 0};
        redraw_list(s.position);
    }
    enter_drive_folder(drive);
    show_totals(current_table);
    park_cursor(s.position.row);
}

// The viewer opens the entry by its own name bytes, as the file commands
// do, takes the rows from 1 to the one above the status row and leaves them
// blank; the browser's screen is put back, and the tables that a block put
// made stale are read again. V on a folder opens the folder. Enter does the
// same, as in every file manager.
void view(BrowserState& s) {
    if (!entry_reachable()) return;
    if (is_folder(selected_entry(s))) {
        open_folder(s);
        return;
    }
    machine::FileControlBlock* block = make_entry_block(*selected_entry(s));
    view_file(s.selected_name, block, list_top_row - 2, list_top_row + list_rows() - 1);
    if (block != nullptr) release(block);
    mark_noted_changes();
    show_column_header();
    if (current_table->stale == 0) draw_rows(0, s.position.top, list_rows(), ATTR_NORMAL);
    refresh_stale_tables(s.position);
    highlight(s.position);
    show_totals(current_table);
    set_cursor(status_row(), 0);
    show_menu_line(BROWSER_KEYS_LINE);
}

void find(BrowserState& s) {
    char answer[ANSWER_BYTES];
    if (!prompt_line("Filename to Search for : ", answer, FIND_ANSWER_LIMIT, true, SCAN_F5)) return;
    show_entry(s.position, find_entry(answer));
}

// A letter from A to H that the machine has no drive for is refused too:
// DOS would leave the previous drive selected and its files would be listed
// under the typed letter. Without room for a full table nothing is pushed
// and the shown table stays as it was.
void read_dir(BrowserState& s) {
    char answer[ANSWER_BYTES];
    if (prompt_line("Enter Drive Letter : ", answer, DRIVE_ANSWER_LIMIT, true, SCAN_F5)) {
        int16_t drive = static_cast<int16_t>(static_cast<uint8_t>(answer[0]) - 'A');
        if (drive < 0 || drive > static_cast<int16_t>(MAX_DRIVE) || drive_present(static_cast<uint8_t>(drive)) == 0) {
            show_message(INCORRECT_DRIVE, BROWSER_KEYS_LINE);
        } else if (!room_for_table()) {
            show_message(NO_ROOM_FOR_TABLE, BROWSER_KEYS_LINE);
        } else {
            char folder[FOLDER_BYTES];
            drive_directory(static_cast<uint8_t>(drive), folder);
            push_table(static_cast<char>('A' + drive), folder);
            read_directory(static_cast<uint8_t>(drive));
            s.position = {0, 0};
            redraw_list(s.position);
            drive_name[0] = answer[0];
        }
    }
    show_totals(current_table);
}

void help(BrowserState&) { show_help(0, BROWSER_KEYS_LINE); }

// "." lists the hidden and system entries too, or leaves them out again:
// the table shown is read again at once, the selection staying on its
// entry (or the next one by name) where it is still listed.
void toggle_hidden(BrowserState& s) {
    show_hidden_entries(!hidden_entries_shown());
    refresh_stale_tables(s.position);
    if (s.selected_name[0] != '\0' && entry_count > 0) {
        show_entry(s.position, find_entry(s.selected_name + 2));
    } else {
        highlight(s.position);
    }
}

void quit(BrowserState& s) { s.leaving = true; }

void close_table(BrowserState& s) {
    DirTable* table = current_table;
    unload_table(table);
    DirTable* opener = table->opener;
    table->prev->next = table->next;
    uint16_t available = table->memory_before;
    release(table);
    // The estimate comes back to what it was before the push: each request
    // lowered it, while a release only raises it to the largest free block.
    if (memory_available < available) memory_available = available;
    current_table = opener;
    drive_name[0] = opener->drive;
    // A table that a change made stale while others stood above it is read
    // now, with the memory above it free again.
    if (opener->stale != 0) unload_keeping_tags(opener);
    read_directory(static_cast<uint8_t>(opener->drive - 'A'));
    show_totals(current_table);
    if (s.position.top + s.position.row >= entry_count) s.position = {0, 0};
    redraw_list(s.position);
    show_command_line(s.position.row);
}

void close_or_quit(BrowserState& s) {
    if (current_table->opener != current_table) {
        close_table(s);
        return;
    }
    if (ask_yes_no(quit_question())) {
        s.leaving = true;
        return;
    }
    show_command_line(s.position.row);
}

void first(BrowserState& s) { first_file(s.position); }
void last(BrowserState& s) { last_file(s.position); }
void top(BrowserState& s) { window_top(s.position); }
void bottom(BrowserState& s) { window_bottom(s.position); }
void up(BrowserState& s) { move_up(s.position); }
void down(BrowserState& s) { move_down(s.position); }
void previous_page(BrowserState& s) { page_up(s.position); }
void next_page(BrowserState& s) { page_down(s.position); }

// The entry on the list row the mouse clicked becomes the selection; false
// where the row lists none.
bool select_clicked(BrowserState& s) {
    int16_t row = static_cast<int16_t>(mouse_cell.row - list_top_row);
    if (mouse_cell.row < list_top_row || row >= list_rows() || s.position.top + row >= entry_count) return false;
    if (row != s.position.row) show_entry(s.position, static_cast<int16_t>(s.position.top + row));
    park_cursor(s.position.row);
    return true;
}

void click(BrowserState& s) { select_clicked(s); }

// A double click opens the entry as V does: a folder is entered, a file
// viewed, and the command line put back after.
void double_click(BrowserState& s) {
    if (!select_clicked(s)) return;
    view(s);
    show_command_line(s.position.row);
}

void wheel_up(BrowserState& s) {
    for (int16_t i = 0; i < WHEEL_LINES; i++) move_up(s.position);
}

void wheel_down(BrowserState& s) {
    for (int16_t i = 0; i < WHEEL_LINES; i++) move_down(s.position);
}

const KeyBinding<BrowserState> BROWSER_COMMANDS[] = {
    {'N', ECHOED | IN_FOLDERS, rename},
    {'D', ECHOED | IN_FOLDERS, remove},
    {'C', ECHOED | IN_FOLDERS, copy},
    {'M', ECHOED | IN_FOLDERS, move},
    {'V', ECHOED | IN_FOLDERS, view},
    {'F', ECHOED, find},
    {'R', ECHOED | IN_FOLDERS, read_dir},
    {'H', 0, help},
    {' ', 0, tag},
    {extended_key(SCAN_INSERT), 0, tag},
    {'*', 0, invert_tags},
    {extended_key(SCAN_F7), IN_FOLDERS, make_folder},
    {'Q', 0, quit},
    {'.', IN_FOLDERS, toggle_hidden},
    {KEY_ENTER, IN_FOLDERS, view},
    {extended_key(SCAN_F5), 0, close_or_quit},
    {extended_key(SCAN_F1), 0, first},
    {extended_key(SCAN_F2), 0, last},
    {extended_key(SCAN_HOME), 0, top},
    {extended_key(SCAN_END), 0, bottom},
    {extended_key(SCAN_PAGE_UP), 0, previous_page},
    {extended_key(SCAN_PAGE_DOWN), 0, next_page},
    {extended_key(SCAN_UP), 0, up},
    {extended_key(SCAN_DOWN), 0, down},
    {MOUSE_CLICK, 0, click},
    {MOUSE_DOUBLE_CLICK, IN_FOLDERS, double_click},
    {MOUSE_WHEEL_UP, 0, wheel_up},
    {MOUSE_WHEEL_DOWN, 0, wheel_down},
};

void before_command(BrowserState& s, const KeyBinding<BrowserState>& binding) {
    if (binding.marks & IN_FOLDERS) enter_drive_folders();
    if (binding.marks & ECHOED) {
        s.echoed = static_cast<char>(binding.key);
        write_chars(&s.echoed, 1, ATTR_BRIGHT);
    }
}

void after_command(BrowserState& s, const KeyBinding<BrowserState>& binding) {
    s.echoed = 0;
    if (binding.marks & ECHOED) show_command_line(s.position.row);
}

constexpr CommandFrame<BrowserState> BROWSER_FRAME = {before_command, after_command, BROWSER_KEYS_LINE};

// Files that went under the list while a command ran (those the
// demonstration made, taken away between two of its passes) are shown gone
// at once.
void follow_noted_changes(BrowserState& s) {
    if (!drive_changes_noted()) return;
    mark_noted_changes();
    refresh_stale_tables(s.position);
    highlight(s.position);
}

void name_selection(BrowserState& s) {
    s.selected_name[0] = '\0';
    int32_t index = s.position.top + s.position.row;
    if (index < entry_count) {
        const DirEntry* entry = entry_at(index);
        make_file_name(entry->name, entry->ext, s.selected_name);
    }
}

// The whole browser screen for the rows there are now, the cursor beside
// the selection (after the echoed letter while a command runs).
void draw_browser(void* context) {
    auto& s = *static_cast<BrowserState*>(context);
    keep_in_window(s.position);
    show_whole_screen(s.position);
    park_cursor(s.position.row);
    if (s.echoed != 0) write_chars(&s.echoed, 1, ATTR_BRIGHT);
}

}  // namespace

void command_loop() {
    BrowserState s{{0, 0}, {}, false, 0};
    ScreenLayer layer(draw_browser, &s);
    show_list_screen();
    highlight(s.position);
    while (!s.leaving) {
        name_selection(s);
        dispatch_key(BROWSER_COMMANDS, BROWSER_FRAME, s, read_command_key(BROWSER_KEYS_LINE));
        follow_noted_changes(s);
        show_tag_note();
    }
}

}  // namespace kz
