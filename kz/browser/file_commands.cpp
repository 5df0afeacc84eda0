#include "kz/browser/file_commands.h"

#include "kz/browser/dir_table.h"
#include "kz/browser/file_ops.h"
#include "kz/browser/group_commands.h"
#include "kz/browser/list_screen.h"
#include "kz/browser/table_stack.h"
#include "kz/screen/key_codes.h"
#include "kz/screen/demo.h"
#include "kz/screen/keys.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "kz/core/heap.h"
#include "kz/files/demo_files.h"
#include "kz/files/name_facts.h"
#include "kz/files/typed_destination.h"
#include "runtime/memory.h"
#include "runtime/text.h"

namespace kz {

namespace {

constexpr uint16_t RENAME_ANSWER_MAX = 12;
constexpr uint16_t COPY_ANSWER_MAX = 54;  // a path to a folder; the prompt and it fit the row
constexpr uint16_t NAME_FIELD = 8;
constexpr uint16_t EXT_FIELD = 3;

const char RENAME_PROMPT[] = "Enter New Filename : ";
const char COPY_PROMPT[] = "Destination Filename : ";
const char FILE_CHANGED_MESSAGE[] = "File Changed Since Directory Was Read";

// The commands act on the selected entry; an empty table has none, and the
// command loop tells the user so before calling them.
bool has_selection(const ListPosition& position) { return position.top + position.row < entry_count; }

DirEntry* selected_entry(const ListPosition& position) { return entry_at(position.top + position.row); }

uint8_t window_row(int16_t row) { return static_cast<uint8_t>(list_top_row + row); }

// Closes the gap that the removed entry left on the screen, keeping the
// selection on a listed file where there is one.
void close_gap(ListPosition& position, int32_t removed) {
    const int16_t last_row = list_rows() - 1;
    if (removed > entry_count - 1) {
        if (position.top > 0) {
            scroll_rows(SCROLL_DOWN, window_row(0), window_row(position.row), 1);
            position.top--;
            draw_rows(0, position.top, 1, ATTR_NORMAL);
        } else {
            clear_row(window_row(position.row));
            if (position.row > 0) position.row--;
        }
    } else if (position.row < last_row) {
        scroll_rows(SCROLL_UP, window_row(position.row), window_row(last_row), 1);
        draw_rows(last_row, position.top, 1, ATTR_NORMAL);
    } else {
        clear_row(window_row(last_row));
    }
}

// The current table follows a rename or delete in place; every other table
// of its drive is marked, to be read again when it is shown.
void refresh_other_tables(ListPosition& position) {
    mark_drive_stale(current_table->drive, current_table);
    refresh_stale_tables(position);
}

// The file under the entry's name is not the one the table read: nothing
// was done, and the table is read again so that the list shows the file
// that is there now.
void show_file_changed(ListPosition& position) {
    show_message(FILE_CHANGED_MESSAGE, BROWSER_KEYS_LINE);
    mark_drive_stale(current_table->drive);
    refresh_stale_tables(position);
    highlight(position);
}

// Whether the typed destination names a device, which may have written on
// the screen (CON).
bool names_a_device(const char* destination) {
    machine::FileControlBlock block;
    return runtime::control_block_from_name(destination, &block, runtime::NameUse::ONE_FILE) ==
               runtime::NameFault::NONE &&
           runtime::names_device(block);
}

// The drive letter a typed destination is on.
char destination_drive(const char* answer) {
    char letter = answer[0] != '\0' && answer[1] == ':' ? answer[0] : drive_name[0];
    return static_cast<char>(to_upper(static_cast<uint8_t>(letter)));
}

// A destination on a drive of tables starts from the folder of its topmost
// one: when that folder cannot be made current, the copy goes nowhere else.
bool destination_folder_entered(char drive_letter) {
    uint8_t drive = static_cast<uint8_t>(drive_letter - 'A');
    if (drive > MAX_DRIVE || enter_drive_folder(drive)) return true;
    show_message(FOLDER_GONE, BROWSER_KEYS_LINE);
    return false;
}

// The entry's name as NAME.EXT, which a destination that names a folder
// gives the copy.
void own_name(const DirEntry* entry, char* out) {
    char text[15];
    make_file_name(entry->name, entry->ext, text);
    runtime::text_copy(out, text + 2);
}

// A rename is a change the host tells of the file (its change time): the
// entry takes the version its file has under the new name, so that the
// next command on it still finds the file the table read.
void note_renamed_version(DirEntry* entry) {
    machine::FileControlBlock* block = make_entry_block(*entry);
    if (block == nullptr) return;
    NameFacts facts = name_facts(block);
    if (facts.present) entry->version = facts.version;
    release(block);
}

}  // namespace

void rename_command(ListPosition& position) {
    if (!has_selection(position)) return;
    char answer[RENAME_ANSWER_MAX + 1];
    if (!prompt_line(RENAME_PROMPT, answer, RENAME_ANSWER_MAX, true, SCAN_F5)) return;
    machine::FileControlBlock* target = make_typed_block(answer, runtime::NameUse::TEMPLATE, BROWSER_KEYS_LINE);
    if (target == nullptr) return;
    DirEntry renamed = *selected_entry(position);
    DirEntry* entry = &renamed;
    machine::FileControlBlock* block = make_entry_block(*entry);
    // The entry takes the name the file now has on disk, which is what DOS
    // made of the typed text: the name cut to 8, the extension after the dot,
    // a "?" keeping the old character, a typed drive left out.
    char applied[NAME_FIELD + EXT_FIELD];
    machine::FileState listed = listed_state(entry);
    FileChange result = block != nullptr ? rename_file(block, target, &listed, applied) : FileChange::REFUSED;
    if (block != nullptr) release(block);
    release(target);
    if (result == FileChange::CHANGED) {
        show_file_changed(position);
        return;
    }
    if (result != FileChange::DONE) {
        show_message("Could not Rename File", BROWSER_KEYS_LINE);
        return;
    }
    runtime::mem_copy(entry->name, applied, NAME_FIELD);
    runtime::mem_copy(entry->ext, applied + NAME_FIELD, EXT_FIELD);
    note_renamed_version(entry);
    put_entry(position.top + position.row, entry);
    sort_entries(current_table);
    redraw_list(position);
    refresh_other_tables(position);
}

void delete_command(ListPosition& position) {
    if (!has_selection(position)) return;
    if (!ask_yes_no(DELETE_QUESTION)) return;
    machine::FileControlBlock* block = make_entry_block(*selected_entry(position));
    machine::FileState listed = listed_state(selected_entry(position));
    // While the tour plays it deletes only a file it made and that is still
    // as it left it; any other stays, without a word, and the script goes on.
    bool tour = demo_state.demo_mode;
    FileChange result = block == nullptr ? FileChange::REFUSED
                        : tour           ? delete_demo_file(block)
                                         : delete_one_file(block, &listed);
    if (block != nullptr) release(block);
    if (result != FileChange::DONE && tour) return;
    if (result == FileChange::CHANGED) {
        show_file_changed(position);
        return;
    }
    if (result != FileChange::DONE) {
        show_message("Could Not Delete File", BROWSER_KEYS_LINE);
        return;
    }
    int32_t index = position.top + position.row;
    remove_bytes_used(current_table, selected_entry(position)->size);
    show_totals(current_table);
    remove_entry(index);
    close_gap(position, index);
    highlight(position);
    show_totals(current_table);
    refresh_other_tables(position);
}

// The destination may name a folder (the copy keeps its name there) on
// another drive, or a file in one; the destination drive's directory is
// that folder while the copy runs and while the tables of its folder are
// marked stale.
void copy_command(ListPosition& position) {
    if (!has_selection(position)) return;
    char answer[COPY_ANSWER_MAX + 1];
    if (!prompt_line(COPY_PROMPT, answer, COPY_ANSWER_MAX, true, SCAN_F5)) return;
    if (!destination_folder_entered(destination_drive(answer))) return;
    DestinationPath place;
    if (!typed_destination(answer, current_table->drive, BROWSER_KEYS_LINE, &place)) return;
    char name[DESTINATION_NAME_BYTES], target[DESTINATION_FILE_TEXT_BYTES], before[FOLDER_BYTES];
    own_name(selected_entry(position), name);
    destination_file_text(place, answer, name, target);
    // Another folder of the shown drive becomes its current directory for
    // the destination's name; the source is opened before, in its own.
    bool held = other_folder_of(place, current_table->drive);
    machine::FileControlBlock* source = make_entry_block(*selected_entry(position));
    if (source == nullptr || (held && machine::dos_open(source) != 0)) {
        if (source != nullptr) release(source);
        show_message("Source File Not Found", BROWSER_KEYS_LINE);
        return;
    }
    if (!enter_destination(place, current_table->drive, before, BROWSER_KEYS_LINE, held)) {
        if (held) machine::dos_close(source);
        release(source);
        return;
    }
    single_copy_progress(name);
    Copied copied = copy_file(source, target, BROWSER_KEYS_LINE, COPY_PROMPT, held);
    single_copy_progress(nullptr);
    release(source);
    if (copied != Copied::NOTHING) mark_drive_stale(place.drive);
    leave_destination(place, before);
    if (copied == Copied::NOTHING) return;
    refresh_stale_tables(position);
    highlight(position);
    if (names_a_device(target)) show_whole_screen(position);
}

}  // namespace kz
