// Group deletion walks each folder it deletes twice, and holds no list of
// what it found: the first walk counts and checks every entry below the
// folder, the second deletes. Each walk sets the drive's current directory
// to the folder it looks at, so that the control-block services reach its
// entries; the first steps to a folder's n-th subfolder by searching the
// folder again (a search is never kept open while another folder is
// searched), the second always takes the first entry a search finds, since
// each step removes it. The drive's folder is put back at the end.
#include "kz/browser/group_commands.h"

#include "kz/browser/dir_table.h"
#include "kz/browser/file_ops.h"
#include "kz/browser/list_screen.h"
#include "kz/browser/table_stack.h"
#include "kz/browser/tags.h"
#include "kz/core/drives.h"
#include "kz/core/heap.h"
#include "kz/files/destination.h"
#include "kz/files/name_facts.h"
#include "kz/files/typed_destination.h"
#include "kz/screen/key_codes.h"
#include "kz/screen/keys.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "machine/keyboard.h"
#include "runtime/format.h"
#include "runtime/memory.h"
#include "runtime/text.h"

namespace kz {

namespace {

constexpr uint8_t EVERY_ENTRY = machine::ATTRIBUTE_HIDDEN | machine::ATTRIBUTE_SYSTEM | machine::ATTRIBUTE_DIRECTORY;
constexpr uint8_t UNSEEN_BITS = machine::ATTRIBUTE_HIDDEN | machine::ATTRIBUTE_SYSTEM;
constexpr uint8_t KEPT_BITS = machine::ATTRIBUTE_READ_ONLY | UNSEEN_BITS;
constexpr uint16_t NAME_TEXT_BYTES = 13;  // NAME.EXT and its NUL
constexpr uint16_t MESSAGE_BYTES = 96;
constexpr uint16_t QUESTION_BYTES = 96;
constexpr uint16_t FOLDER_ANSWER_MAX = 12;

const char FOLDER_PROMPT[] = "Enter Folder Name : ";

// What a deletion would reach, and the first entry that forbids it.
struct GroupCount {
    uint32_t files;
    uint32_t folders;
    uint32_t bytes;          // of the files, saturating at SIZE_SATURATED
    char refused[FOLDER_BYTES + NAME_TEXT_BYTES];  // the entry that stops it, as a path below the folder shown; "" for none
    const char* reason;      // why it stops it
};

struct TreeSearch {
    machine::ExtendedControlBlock block;
    machine::ExtendedSearchRecord record;
};

TreeSearch tree_search;

// The folder a walk stands in, from the drive's root ("" for the root).
char walk_folder[FOLDER_BYTES];
// The attributes that forbid the command an entry: every kept one for a
// deletion or a move, which take the entry away; a copy reads a read-only
// file as any other.
uint8_t kept_bits = KEPT_BITS;

void add_bytes(uint32_t* total, uint32_t size) { *total = size > SIZE_SATURATED - *total ? SIZE_SATURATED : *total + size; }

// "NAME.EXT" of 8 and 3 blank-padded bytes; false when a blank or a path's
// separator stands inside, which no path can spell.
bool name_text(const char* name, const char* ext, char* out) {
    uint16_t n = 0, length = 8, ext_length = 3;
    while (length > 0 && name[length - 1] == ' ') length--;
    while (ext_length > 0 && ext[ext_length - 1] == ' ') ext_length--;
    for (uint16_t i = 0; i < length; i++) out[n++] = name[i];
    if (ext_length > 0) out[n++] = '.';
    for (uint16_t i = 0; i < ext_length; i++) out[n++] = ext[i];
    out[n] = '\0';
    for (uint16_t i = 0; i < n; i++) {
        if (out[i] == ' ' || out[i] == '\\' || out[i] == '/' || out[i] == ':') return false;
    }
    return length > 0;
}

// Whether the record is DOS's "." or ".." of a folder (or a label), which
// a walk passes by.
bool passed_by(const machine::SearchRecord& entry) {
    return entry.name[0] == '.' || entry.name[0] == ' ' || (entry.attribute & machine::ATTRIBUTE_VOLUME_LABEL) != 0;
}

// The first (again true: the next) entry of the walk's folder; false at the end.
bool search_entry(bool again) {
    if (!again) {
        runtime::mem_fill(&tree_search, 0, sizeof tree_search);
        tree_search.block.flag = machine::EXTENDED_FLAG;
        tree_search.block.attribute = EVERY_ENTRY;
        runtime::mem_fill(tree_search.block.block.name, '?', NAME_FIELD_BYTES + EXT_FIELD_BYTES);
    }
    for (;;) {
        machine::dos_set_transfer_area(&tree_search.record);
        uint8_t result = again ? machine::dos_search_next_extended(&tree_search.block)
                               : machine::dos_search_first_extended(&tree_search.block);
        if (result != 0) return false;
        if (!passed_by(tree_search.record.entry)) return true;
        again = true;
    }
}

const machine::SearchRecord& found() { return tree_search.record.entry; }

bool is_folder_record(const machine::SearchRecord& entry) { return (entry.attribute & machine::ATTRIBUTE_DIRECTORY) != 0; }

// The path of an entry below the folder shown, for a message.
void name_refused(GroupCount* count, const char* shown_folder, const char* name, const char* reason) {
    const char* below = walk_folder + runtime::text_length(shown_folder);
    if (*below == '\\') below++;
    if (*below != '\0') {
        runtime::format(count->refused, sizeof count->refused, "%s\\%s", below, name);
    } else {
        runtime::text_copy(count->refused, name);
    }
    count->reason = reason;
}

// Why a file of the group is refused, for each FileFault after NONE.
const char* const FAULT_REASONS[] = {nullptr, "Is Gone", "Is Read-Only", "Is Hidden or System",
                                     "Changed Since Directory Was Read"};

const char* refusal_of(uint8_t attribute) {
    bool read_only = (attribute & kept_bits & machine::ATTRIBUTE_READ_ONLY) != 0;
    return FAULT_REASONS[static_cast<uint8_t>(read_only ? FileFault::READ_ONLY : FileFault::UNSEEN)];
}

// "D:NAME", in the drive's current directory.
void drive_path(uint8_t drive, const char* name, char* out) {
    out[0] = static_cast<char>('A' + drive);
    out[1] = ':';
    runtime::text_copy(out + 2, name);
}

uint8_t remove_folder(uint8_t drive, const char* name) {
    char path[NAME_TEXT_BYTES + 2];
    drive_path(drive, name, path);
    return machine::dos_remove_directory(path);
}

uint8_t make_folder(uint8_t drive, const char* name) {
    char path[NAME_TEXT_BYTES + 2];
    drive_path(drive, name, path);
    return machine::dos_make_directory(path);
}

// Enters the named folder below the walk's one; false (the walk's folder
// as it was) when the path grows too long or DOS refuses it.
bool step_in(uint8_t drive, const char* name) {
    uint16_t length = runtime::text_length(walk_folder);
    if (length + 1 + runtime::text_length(name) >= FOLDER_BYTES) return false;
    if (length > 0) walk_folder[length++] = '\\';
    runtime::text_copy(walk_folder + length, name);
    if (set_drive_directory(drive, walk_folder)) return true;
    walk_folder[length > 0 ? length - 1 : 0] = '\0';
    return false;
}

// Back to the folder above the walk's one.
void step_out(uint8_t drive) {
    uint16_t cut = runtime::text_length(walk_folder);
    while (cut > 0 && walk_folder[cut - 1] != '\\') cut--;
    walk_folder[cut > 0 ? cut - 1 : 0] = '\0';
    set_drive_directory(drive, walk_folder);
}

// The folder of the walk's folder that follows the one named after in the
// search's order (the first for ""), into name; false when none does.
bool folder_after(const char* after, char* name) {
    bool passed = after[0] == '\0';
    char text[NAME_TEXT_BYTES];
    for (bool more = search_entry(false); more; more = search_entry(true)) {
        if (!is_folder_record(found()) || !name_text(found().name, found().ext, text)) continue;
        if (passed) {
            runtime::text_copy(name, text);
            return true;
        }
        passed = runtime::text_compare(text, after) == 0;
    }
    return false;
}

// The last name of the walk's folder, into name.
void last_name(char* name) {
    uint16_t start = runtime::text_length(walk_folder);
    while (start > 0 && walk_folder[start - 1] != '\\') start--;
    runtime::text_copy(name, walk_folder + start);
}

// Whether the walk stands in the folder it began in (its path that long).
bool at_start(uint16_t start_length) { return runtime::text_length(walk_folder) <= start_length; }

// Counts and checks the entries of the walk's folder alone; false once one
// forbids the deletion (named in count).
bool count_entries_visit(uint8_t, const char* shown_folder, GroupCount* count) {
    char name[NAME_TEXT_BYTES];
    for (bool more = search_entry(false); more; more = search_entry(true)) {
        const machine::SearchRecord& entry = found();
        bool spelt = name_text(entry.name, entry.ext, name);
        if ((entry.attribute & kept_bits) != 0 || !spelt) {
            name_refused(count, shown_folder, spelt ? name : "?", spelt ? refusal_of(entry.attribute) : "Cannot be Named");
            return false;
        }
        if (is_folder_record(entry)) {
            count->folders++;
        } else {
            count->files++;
            add_bytes(&count->bytes, entry.size);
        }
    }
    return true;
}

using FolderVisit = bool (*)(uint8_t drive, const char* shown_folder, GroupCount* count);

// Visits every folder inside the walk's folder and that folder itself,
// depth first and without recursion: the path is the walk's only state,
// and the folder to go on with after one is done is the one that follows
// it in its parent. With prune, each folder inside is removed once it is
// left and the next one found (DOS keeps one that is not empty). False
// once a visit fails or a folder cannot be entered (named in count).
bool walk_tree(uint8_t drive, const char* shown_folder, GroupCount* count, FolderVisit visit, bool prune) {
    uint16_t start_length = runtime::text_length(walk_folder);
    // Static: a walk is never within another, and a copy runs above it.
    static char name[NAME_TEXT_BYTES], done[NAME_TEXT_BYTES];
    done[0] = '\0';
    bool entered = true;  // the walk's folder is new: visit it, then go to its first folder
    for (;;) {
        if (entered && !visit(drive, shown_folder, count)) return false;
        bool more = folder_after(done, name);
        if (prune && done[0] != '\0') remove_folder(drive, done);
        if (more) {
            if (!step_in(drive, name)) {
                name_refused(count, shown_folder, name, "Cannot be Entered");
                return false;
            }
            done[0] = '\0';
            entered = true;
            continue;
        }
        if (at_start(start_length)) return true;
        last_name(done);
        step_out(drive);
        entered = false;
    }
}

// Counts and checks everything inside the walk's folder; false once an
// entry forbids the command (named in count).
bool count_tree(uint8_t drive, const char* shown_folder, GroupCount* count) {
    return walk_tree(drive, shown_folder, count, count_entries_visit, false);
}

// Deletes everything inside the walk's folder, depth first and without
// recursion: the first entry a search finds goes each time, a folder is
// entered and, once empty, left and removed. False at the first surprise
// (named in count).
bool delete_tree(uint8_t drive, const char* shown_folder, GroupCount* count) {
    uint16_t start_length = runtime::text_length(walk_folder);
    char name[NAME_TEXT_BYTES];
    for (;;) {
        if (!search_entry(false)) {
            if (at_start(start_length)) return true;
            last_name(name);
            step_out(drive);
            if (remove_folder(drive, name) != 0) {
                name_refused(count, shown_folder, name, "Could Not be Removed");
                return false;
            }
            count->folders++;
            continue;
        }
        const machine::SearchRecord entry = found();
        bool spelt = name_text(entry.name, entry.ext, name);
        if ((entry.attribute & KEPT_BITS) != 0 || !spelt) {
            name_refused(count, shown_folder, spelt ? name : "?", spelt ? refusal_of(entry.attribute) : "Cannot be Named");
            return false;
        }
        if (is_folder_record(entry)) {
            if (!step_in(drive, name)) {
                name_refused(count, shown_folder, name, "Cannot be Entered");
                return false;
            }
            continue;
        }
        machine::FileControlBlock block{};
        block.drive = static_cast<uint8_t>(drive + 1);
        runtime::mem_copy(block.name, entry.name, NAME_FIELD_BYTES + EXT_FIELD_BYTES);
        if (delete_one_file(&block, nullptr) != FileChange::DONE) {
            name_refused(count, shown_folder, name, "Could Not be Deleted");
            return false;
        }
        count->files++;
    }
}

using TreeWalk = bool (*)(uint8_t drive, const char* shown_folder, GroupCount* count);

// Steps into the named folder below the walk's one, walks it, and steps
// back; false when it cannot be entered (named) or the walk fails.
bool walk_inside(uint8_t drive, const char* shown_folder, const char* name, GroupCount* count, TreeWalk walk) {
    if (!step_in(drive, name)) {
        name_refused(count, shown_folder, name, "Cannot be Entered");
        return false;
    }
    bool fine = walk(drive, shown_folder, count);
    step_out(drive);
    return fine;
}

// Deletes everything inside the named folder of the walk's one, then the
// folder itself.
bool delete_folder(uint8_t drive, const char* shown_folder, const char* name, GroupCount* count) {
    if (!walk_inside(drive, shown_folder, name, count, delete_tree)) return false;
    if (remove_folder(drive, name) != 0) {
        name_refused(count, shown_folder, name, "Could Not be Removed");
        return false;
    }
    count->folders++;
    return true;
}

// Each entry the group names, in the table's order: the tagged ones, or
// the selected one when none is.
bool in_group(int32_t index, int32_t selected, bool tagged) {
    return tagged ? is_tagged(entry_at(index)) : index == selected;
}

// The first walk over the group: false, with the refused entry named,
// when anything forbids the deletion.
bool count_group(int32_t selected, bool tagged, GroupCount* count) {
    uint8_t drive = static_cast<uint8_t>(current_table->drive - 'A');
    for (int32_t i = 0; i < entry_count; i++) {
        if (!in_group(i, selected, tagged)) continue;
        DirEntry* entry = entry_at(i);
        char name[NAME_TEXT_BYTES];
        runtime::text_copy(walk_folder, current_table->folder);
        if (!name_text(entry->name, entry->ext, name)) {
            name_refused(count, current_table->folder, "?", "Cannot be Named");
            return false;
        }
        if (!is_folder(entry)) {
            machine::FileControlBlock block{};
            block.drive = static_cast<uint8_t>(drive + 1);
            runtime::mem_copy(block.name, entry->name, NAME_FIELD_BYTES);
            runtime::mem_copy(block.ext, entry->ext, EXT_FIELD_BYTES);
            machine::FileState listed = listed_state(entry);
            FileFault fault = file_fault(&block, &listed, (kept_bits & machine::ATTRIBUTE_READ_ONLY) != 0);
            if (fault != FileFault::NONE) {
                name_refused(count, current_table->folder, name, FAULT_REASONS[static_cast<uint8_t>(fault)]);
                return false;
            }
            count->files++;
            add_bytes(&count->bytes, entry->size);
            continue;
        }
        count->folders++;
        if (!walk_inside(drive, current_table->folder, name, count, count_tree)) return false;
    }
    return true;
}

// The second walk: every entry of the group deleted, a folder with all
// inside it; false at the first surprise.
bool delete_group(int32_t selected, bool tagged, GroupCount* done) {
    uint8_t drive = static_cast<uint8_t>(current_table->drive - 'A');
    for (int32_t i = 0; i < entry_count; i++) {
        if (!in_group(i, selected, tagged)) continue;
        DirEntry* entry = entry_at(i);
        char name[NAME_TEXT_BYTES];
        runtime::text_copy(walk_folder, current_table->folder);
        name_text(entry->name, entry->ext, name);
        if (!is_folder(entry)) {
            machine::FileControlBlock* block = make_entry_block(*entry);
            machine::FileState listed = listed_state(entry);
            FileChange result = block != nullptr ? delete_one_file(block, &listed) : FileChange::REFUSED;
            if (block != nullptr) release(block);
            if (result != FileChange::DONE) {
                name_refused(done, current_table->folder, name, "Could Not be Deleted");
                return false;
            }
            done->files++;
            continue;
        }
        if (!delete_folder(drive, current_table->folder, name, done)) return false;
    }
    return true;
}

// Copy and move. The group goes into one folder, place's; what a folder
// of the group holds goes into a folder of its name there, made where it
// is missing. Each file is copied as Copy copies one (its question, its
// checks, nothing partial left), and a moved file's source is deleted only
// once its copy is whole; on one drive a file whose name is free in the
// destination moves with one rename (56h) instead, and stays whole at one
// place or the other whatever happens.
struct Transfer {
    DestinationPath place;  // the destination's drive and folder, and a file's new name ("" for its own)
    bool move;
    uint32_t total;         // the files the group holds, for the progress
    const char* prompt;     // the command's prompt, which Copy echoes
};
Transfer transfer;

enum class Outcome : uint8_t { DONE, LEFT, STOP };

uint8_t destination_drive() { return static_cast<uint8_t>(transfer.place.drive - 'A'); }

// The destination folder of the walk's folder: place's, and the walk's
// path below the folder shown; false when DOS cannot hold it.
bool destination_of_walk(const char* shown_folder, char* out) {
    const char* below = walk_folder + runtime::text_length(shown_folder);
    if (*below == '\\') below++;
    const char* joint = transfer.place.folder[0] != '\0' && *below != '\0' ? "\\" : "";
    if (runtime::text_length(transfer.place.folder) + 1 + runtime::text_length(below) >= FOLDER_BYTES) return false;
    runtime::format(out, FOLDER_BYTES, "%s%s%s", transfer.place.folder, joint, below);
    return true;
}

// "D:\FOLDER\NAME.EXT" for function 56h.
void full_path(uint8_t drive, const char* folder, const char* name, char* out) {
    runtime::format(out, FOLDER_BYTES + NAME_TEXT_BYTES + 3, "%c:\\%s%s%s", 'A' + drive, folder,
                    folder[0] != '\0' ? "\\" : "", name);
}

// What the status row tells while a group runs: the file, its place in
// the group and, once its copy has taken a while, how much of it is done.
// A single copy is a group of no count (transfer.total 0).
struct Progress {
    const char* name;
    uint32_t done_files;
    uint32_t start_ticks;
    bool stopped;  // F5 or Esc stopped a file between its blocks
    bool shown;    // the status row tells it
};
Progress progress;

// A copy that takes longer than about a second tells how far it is.
constexpr uint32_t PROGRESS_TICKS = 18;
constexpr uint32_t NO_PERCENT = 101;

[[gnu::noinline]] void show_progress(uint32_t percent) {
    char text[64];
    const char* verb = transfer.move ? "Moving" : "Copying";
    if (transfer.total != 0) {
        runtime::format(text, sizeof text, "%s %lu of %lu: %s", verb, progress.done_files + 1, transfer.total,
                        progress.name);
    } else {
        runtime::format(text, sizeof text, "%s %s", verb, progress.name);
    }
    progress.shown = true;
    if (percent < NO_PERCENT) runtime::format(text + runtime::text_length(text), 8, " %lu%%", percent);
    clear_row(status_row());
    show_bottom_text(text, 0);
}

// F5 or Esc typed while the group ran, at the head of the keyboard's
// buffer, stops it before its next file; any other key waits there for
// the command loop, as keys typed ahead do.
bool stop_asked() {
    uint16_t word = 0;
    if (!key_ready() || machine::keyboard_peek(&word) == 0) return false;
    bool stop = (word & 0xFF) == KEY_ESC || word == static_cast<uint16_t>(SCAN_F5 << 8);
    if (stop) machine::keyboard_read();
    return stop;
}

// After each block of a copy that has taken a while: the share done, and
// F5 or Esc stops it there. A quick copy never looks at the keyboard, so
// that keys typed ahead meet the screens they were typed for.
bool block_done(uint32_t done_bytes, uint32_t total_bytes) {
    if (ticks_since(progress.start_ticks) < PROGRESS_TICKS) return false;
    show_progress(done_bytes / (total_bytes / 100 + 1));
    progress.stopped = stop_asked();
    return progress.stopped;
}

// One file of the walk's folder (fields: its name and extension bytes)
// into the destination folder, under its own name. listed, where given,
// is the state its table read, which the file must still have.
Outcome transfer_file(const char* fields, const char* name, const char* folder, const machine::FileState* listed,
                      GroupCount* count) {
    uint8_t source_drive = static_cast<uint8_t>(current_table->drive - 'A'), drive = destination_drive();
    progress = {name, count->files, read_ticks(), false, false};
    show_progress(NO_PERCENT);
    // In static data, as the other large records of a group: the browser's
    // stack is small, and a copy's question and help run above this frame.
    static machine::FileControlBlock source;
    runtime::mem_fill(&source, 0, sizeof source);
    source.drive = static_cast<uint8_t>(source_drive + 1);
    runtime::mem_copy(source.name, fields, NAME_FIELD_BYTES + EXT_FIELD_BYTES);
    const char* new_name = transfer.place.name[0] != '\0' ? transfer.place.name : name;
    bool same_drive = source_drive == drive, other_folder = runtime::text_compare(walk_folder, folder) != 0;
    // DOS refuses the rename where the name is taken: the copy then asks.
    static char from[FOLDER_BYTES + NAME_TEXT_BYTES + 3], to[FOLDER_BYTES + NAME_TEXT_BYTES + 3];
    full_path(drive, walk_folder, name, from);
    full_path(drive, folder, new_name, to);
    if (transfer.move && same_drive && other_folder && machine::dos_move_file(from, to) == 0) return Outcome::DONE;
    bool held = same_drive && other_folder;
    if (held && machine::dos_open(&source) != 0) {
        name_refused(count, current_table->folder, name, "Could Not be Opened");
        return Outcome::STOP;
    }
    static char target[DESTINATION_FILE_TEXT_BYTES];
    runtime::format(target, sizeof target, "%c:%s", transfer.place.drive, new_name);
    bool entered = set_drive_directory(drive, folder);
    Copied copied = entered ? copy_file(&source, target, BROWSER_KEYS_LINE, transfer.prompt, held) : Copied::NOTHING;
    if (!entered && held) machine::dos_close(&source);
    set_drive_directory(source_drive, walk_folder);
    if (copied != Copied::WHOLE) {
        if (progress.stopped) {
            count->reason = nullptr;
            return Outcome::STOP;
        }
        if (entered && copied == Copied::NOTHING && destination_declined != Declined::NO) {
            return destination_declined == Declined::QUIT ? Outcome::LEFT : Outcome::STOP;
        }
        name_refused(count, current_table->folder, name, "Not Copied");
        return Outcome::STOP;
    }
    if (transfer.move && delete_one_file(&source, listed) != FileChange::DONE) {
        name_refused(count, current_table->folder, name, "Copied, but Not Deleted");
        return Outcome::STOP;
    }
    return Outcome::DONE;
}

// The files of the walk's folder, listed by one search before the first
// is transferred (DOSBox keeps one search of control blocks, which the
// copy's own searches would take over): their name fields, in the search's
// order. Given back once the folder is done.
EntryStore folder_files;

// Lists the files of the walk's folder into folder_files, their count into
// files; false, with nothing held, where far memory cannot hold them all.
bool list_files(uint32_t* files) {
    static DirEntry entry;
    *files = 0;
    for (bool more = search_entry(false); more; more = search_entry(true)) {
        if (is_folder_record(found())) continue;
        if (!store_room(folder_files, *files, false)) {
            store_release(folder_files);
            return false;
        }
        runtime::mem_copy(entry.name, found().name, NAME_FIELD_BYTES);
        runtime::mem_copy(entry.ext, found().ext, EXT_FIELD_BYTES);
        entry_store(folder_files, (*files)++, &entry);
    }
    return true;
}

// The n-th file a search of the walk's folder finds, its name fields into
// fields; false when there are fewer.
bool nth_file(uint32_t n, char* fields) {
    uint32_t seen = 0;
    bool more = search_entry(false);
    while (more && (is_folder_record(found()) || seen++ < n)) more = search_entry(true);
    if (more) runtime::mem_copy(fields, found().name, NAME_FIELD_BYTES + EXT_FIELD_BYTES);
    return more;
}

// The files of the walk's folder into its destination folder, made where
// it is missing, in the order one search lists them. Where memory cannot
// hold the list, the folder is searched again for each file and the n-th
// file taken, n counting only the files that stay (a moved file is gone).
bool transfer_files(uint8_t drive, const char* shown_folder, GroupCount* count) {
    static char folder[FOLDER_BYTES], path[FOLDER_BYTES + 3];
    if (!destination_of_walk(shown_folder, folder)) {
        name_refused(count, shown_folder, "", "Path Too Long");
        return false;
    }
    runtime::format(path, sizeof path, "%c:\\%s", transfer.place.drive, folder);
    if (folder[0] != '\0' && machine::dos_make_directory(path) != 0 &&
        !set_drive_directory(destination_drive(), folder)) {
        name_refused(count, shown_folder, "", "Folder Could Not be Made");
        return false;
    }
    set_drive_directory(drive, walk_folder);
    if (folder[0] != '\0') count->folders++;
    static char name[NAME_TEXT_BYTES], fields[NAME_FIELD_BYTES + EXT_FIELD_BYTES];
    static DirEntry entry;
    uint32_t files;
    bool listed = list_files(&files), fine = true;
    for (uint32_t n = 0, i = 0; fine; i++) {
        if (listed) {
            if (i == files) break;
            entry_copy(folder_files, i, &entry);
            runtime::mem_copy(fields, entry.name, NAME_FIELD_BYTES);
            runtime::mem_copy(fields + NAME_FIELD_BYTES, entry.ext, EXT_FIELD_BYTES);
        } else if (!nth_file(n, fields)) {
            break;
        }
        if (!name_text(fields, fields + NAME_FIELD_BYTES, name)) {
            name_refused(count, shown_folder, "?", "Cannot be Named");
            fine = false;
        } else if (count->files > 0 && stop_asked()) {
            count->reason = nullptr;
            fine = false;
        } else {
            Outcome outcome = transfer_file(fields, name, folder, nullptr, count);
            fine = outcome != Outcome::STOP;
            if (outcome == Outcome::DONE) count->files++;
            if (outcome == Outcome::LEFT || !transfer.move) n++;
        }
    }
    store_release(folder_files);
    return fine;
}

bool transfer_tree(uint8_t drive, const char* shown_folder, GroupCount* count) {
    return walk_tree(drive, shown_folder, count, transfer_files, transfer.move);
}

// Whether another drive's destination folder stands on the source folder
// or inside it (a drive letter given to a folder inside the source): the
// folder's identity against the destination's and each folder above it on
// its drive. The current folders of both drives are put back.
bool other_drive_inside(const char* source_folder) {
    uint8_t source = static_cast<uint8_t>(current_table->drive - 'A');
    uint8_t destination = destination_drive();
    if (!set_drive_directory(source, source_folder)) return false;
    machine::FolderIdentity entry = drive_folder(current_table->drive);
    set_drive_directory(source, current_table->folder);
    static char above[FOLDER_BYTES];
    runtime::text_copy(above, transfer.place.folder);
    bool inside = false;
    for (;;) {
        if (set_drive_directory(destination, above) && machine::same_folder(entry, drive_folder(transfer.place.drive))) {
            inside = true;
            break;
        }
        if (above[0] == '\0') break;
        uint16_t cut = runtime::text_length(above);
        while (cut > 0 && above[cut - 1] != '\\') cut--;
        above[cut > 0 ? cut - 1 : 0] = '\0';
    }
    set_drive_directory(destination, transfer.place.folder);
    return inside;
}

// Whether the destination lies inside the entry's folder (or is it): a
// copy of a folder into itself never ends.
bool inside_itself(const char* name) {
    static char folder[FOLDER_BYTES];
    const char* shown = current_table->folder;
    runtime::format(folder, sizeof folder, "%s%s%s", shown, shown[0] != '\0' ? "\\" : "", name);
    if (transfer.place.drive != current_table->drive) return other_drive_inside(folder);
    uint16_t length = runtime::text_length(folder);
    return runtime::mem_compare(transfer.place.folder, folder, length) == 0 &&
           (transfer.place.folder[length] == '\0' || transfer.place.folder[length] == '\\');
}

// Every entry of the group into the destination, a folder with all inside
// it; false at the first file that fails or once the user stops it.
bool transfer_group(int32_t selected, bool tagged, GroupCount* done) {
    uint8_t drive = static_cast<uint8_t>(current_table->drive - 'A');
    for (int32_t i = 0; i < entry_count; i++) {
        if (!in_group(i, selected, tagged)) continue;
        // A copy of its own: the entries' near slots are lent for a few calls only.
        DirEntry listed_entry = *entry_at(i);
        DirEntry* entry = &listed_entry;
        static char name[NAME_TEXT_BYTES], fields[NAME_FIELD_BYTES + EXT_FIELD_BYTES];
        static machine::FileState listed;
        runtime::text_copy(walk_folder, current_table->folder);
        set_drive_directory(drive, walk_folder);
        name_text(entry->name, entry->ext, name);
        if (done->files > 0 && stop_asked()) {
            done->reason = nullptr;
            return false;
        }
        if (is_folder(entry)) {
            if (!walk_inside(drive, current_table->folder, name, done, transfer_tree)) return false;
            if (transfer.move) remove_folder(drive, name);
            continue;
        }
        runtime::mem_copy(fields, entry->name, NAME_FIELD_BYTES);
        runtime::mem_copy(fields + NAME_FIELD_BYTES, entry->ext, EXT_FIELD_BYTES);
        listed = listed_state(entry);
        Outcome outcome = transfer_file(fields, name, transfer.place.folder, &listed, done);
        if (outcome == Outcome::STOP) return false;
        if (outcome == Outcome::DONE) done->files++;
    }
    return true;
}

// "1 FILE", "2 FILES".
const char* counted(uint32_t n, const char* one, const char* many) { return n == 1 ? one : many; }

bool ask_group(const GroupCount& count, const char* verb) {
    static char question[QUESTION_BYTES];
    char bytes[12], folders[24] = "";
    if (count.bytes == SIZE_SATURATED) {
        runtime::text_copy(bytes, "4 GiB+");
    } else {
        runtime::format(bytes, sizeof bytes, "%lu", count.bytes);
    }
    if (count.folders != 0) {
        runtime::format(folders, sizeof folders, ", %lu %s", count.folders, counted(count.folders, "FOLDER", "FOLDERS"));
    }
    runtime::format(question, sizeof question, "%s %lu %s%s, %s %s :  Y%%es, %%N%%o []%%", verb, count.files,
                    counted(count.files, "FILE", "FILES"), folders, bytes, counted(count.bytes, "BYTE", "BYTES"));
    return ask_yes_no(question);
}

// The refused entry's path, the reason and the outcome. A path too long
// for the first 79 columns of the row (a message leaves the last cell,
// whose write would scroll the screen) to hold them all and MESSAGE_SUFFIX
// loses its first parts to "...\"; its last part always stays.
void show_refused(const GroupCount& count, const char* outcome) {
    static char message[MESSAGE_BYTES];
    constexpr uint16_t ELLIPSIS = 4;  // "...\"
    constexpr uint16_t MESSAGE_CELLS = SCREEN_COLUMNS - 1;
    uint16_t rest = static_cast<uint16_t>(runtime::text_length(count.reason) + runtime::text_length(outcome) + 3 +
                                          runtime::text_length(MESSAGE_SUFFIX));
    uint16_t room = rest + ELLIPSIS < MESSAGE_CELLS ? static_cast<uint16_t>(MESSAGE_CELLS - ELLIPSIS - rest) : 0;
    const char* path = count.refused;
    const char* cut = "";
    if (runtime::text_length(path) + rest > MESSAGE_CELLS) {
        cut = "...\\";
        for (const char* p = path; *p != '\0' && runtime::text_length(path) > room; p++) {
            if (*p == '\\' && p[1] != '\0') path = p + 1;
        }
    }
    runtime::format(message, sizeof message, "%s%s %s, %s", cut, path, count.reason, outcome);
    show_message(message, BROWSER_KEYS_LINE);
}

}  // namespace

// The counts live in static data rather than on the stack, which the
// browser keeps small (a screen laid out anew while the question waits
// runs on top of it).
namespace {
GroupCount group_count;
}  // namespace

void delete_group_command(ListPosition& position) {
    int32_t selected = position.top + position.row;
    bool tagged = tagged_count(current_table) > 0;
    uint8_t drive = static_cast<uint8_t>(current_table->drive - 'A');
    group_count = {0, 0, 0, "", nullptr};
    kept_bits = KEPT_BITS;
    bool checked = count_group(selected, tagged, &group_count);
    enter_drive_folder(drive);
    if (!checked) {
        show_refused(group_count, "Nothing Deleted");
        return;
    }
    if (!ask_group(group_count, "DELETE")) return;
    group_count = {0, 0, 0, "", nullptr};
    bool whole = delete_group(selected, tagged, &group_count);
    enter_drive_folder(drive);
    if (!whole) {
        char outcome[48];
        runtime::format(outcome, sizeof outcome, "Stopped after %lu Files, %lu Folders", group_count.files,
                        group_count.folders);
        show_refused(group_count, outcome);
    }
    mark_drive_stale(current_table->drive);
    refresh_stale_tables(position);
    highlight(position);
    show_tag_note();
}

namespace {

const char COPY_TO_PROMPT[] = "Copy to : ";
const char MOVE_TO_PROMPT[] = "Move to : ";
constexpr uint16_t DESTINATION_ANSWER_MAX = 54;

// Why the typed destination cannot take the group, or null: a folder that
// is not there, a folder of the group that would hold its own copy, a
// file's name for more than one file or for a folder.
const char* destination_refusal(int32_t selected, bool tagged) {
    uint8_t drive = destination_drive();
    if (drive > MAX_DRIVE || !set_drive_directory(drive, transfer.place.folder)) return FOLDER_GONE;
    int32_t members = 0;
    bool folders = false;
    for (int32_t i = 0; i < entry_count; i++) {
        char name[NAME_TEXT_BYTES];
        if (!in_group(i, selected, tagged)) continue;
        DirEntry listed_entry = *entry_at(i);
        DirEntry* entry = &listed_entry;
        members++;
        folders = folders || is_folder(entry);
        if (is_folder(entry) && name_text(entry->name, entry->ext, name) && inside_itself(name))
            return "Cannot Copy a Folder into Itself";
    }
    return transfer.place.name[0] != '\0' && (members > 1 || folders) ? "Destination Must be a Folder" : nullptr;
}

// A group stopped by the user names no file: the message begins with
// "Stopped".
void report_transfer(const GroupCount& done) {
    static char outcome[48];
    runtime::format(outcome, sizeof outcome, "%s%lu of %lu Files %s", done.reason == nullptr ? "Stopped, " : "",
                    done.files, transfer.total, transfer.move ? "Moved" : "Copied");
    if (done.reason == nullptr) {
        show_message(outcome, BROWSER_KEYS_LINE);
    } else {
        show_refused(done, outcome);
    }
}

}  // namespace

void transfer_group_command(ListPosition& position, bool move) {
    int32_t selected = position.top + position.row;
    bool tagged = tagged_count(current_table) > 0;
    uint8_t drive = static_cast<uint8_t>(current_table->drive - 'A');
    static char answer[DESTINATION_ANSWER_MAX + 1];
    transfer.move = move;
    transfer.prompt = move ? MOVE_TO_PROMPT : COPY_TO_PROMPT;
    if (!prompt_line(transfer.prompt, answer, DESTINATION_ANSWER_MAX, true, SCAN_F5)) return;
    enter_drive_folders();
    if (!typed_destination(answer, current_table->drive, BROWSER_KEYS_LINE, &transfer.place)) return;
    const char* refusal = destination_refusal(selected, tagged);
    enter_drive_folders();
    if (refusal != nullptr) {
        show_message(refusal, BROWSER_KEYS_LINE);
        return;
    }
    group_count = {0, 0, 0, "", nullptr};
    kept_bits = move ? KEPT_BITS : UNSEEN_BITS;
    bool checked = count_group(selected, tagged, &group_count);
    enter_drive_folder(drive);
    if (!checked) {
        show_refused(group_count, move ? "Nothing Moved" : "Nothing Copied");
        return;
    }
    if (!ask_group(group_count, move ? "MOVE" : "COPY")) return;
    transfer.total = group_count.files;
    group_question = group_count.files > 1 ? GroupQuestion::ASK : GroupQuestion::NONE;
    group_count = {0, 0, 0, "", nullptr};
    copy_progress = block_done;
    bool whole = transfer_group(selected, tagged, &group_count);
    copy_progress = nullptr;
    group_question = GroupQuestion::NONE;
    enter_drive_folders();
    set_cursor(status_row(), 0);
    show_menu_line(BROWSER_KEYS_LINE);
    if (!whole) report_transfer(group_count);
    mark_drive_stale(current_table->drive);
    mark_drive_stale(transfer.place.drive);
    refresh_stale_tables(position);
    highlight(position);
    show_tag_note();
}

void single_copy_progress(const char* name) {
    if (name == nullptr && progress.shown) {
        set_cursor(status_row(), 0);
        show_menu_line(BROWSER_KEYS_LINE);
    }
    transfer.total = 0;
    transfer.move = false;
    progress = {name, 0, read_ticks(), false, false};
    copy_progress = name != nullptr ? block_done : nullptr;
}

// The name goes through the checks of every typed name; a drive other than
// the one shown, a device and a name already taken are refused.
void make_folder_command(ListPosition& position) {
    char answer[FOLDER_ANSWER_MAX + 1];
    if (!prompt_line(FOLDER_PROMPT, answer, FOLDER_ANSWER_MAX, true, SCAN_F5)) return;
    machine::FileControlBlock* block = make_typed_block(answer, runtime::NameUse::ONE_FILE, BROWSER_KEYS_LINE);
    if (block == nullptr) return;
    char name[NAME_TEXT_BYTES];
    uint8_t drive = static_cast<uint8_t>(current_table->drive - 'A');
    bool other_drive = block->drive != 0 && block->drive != drive + 1;
    bool spelt = name_text(block->name, block->ext, name);
    block->drive = static_cast<uint8_t>(drive + 1);
    bool device = runtime::names_device(*block);
    bool taken = !other_drive && spelt && !device && name_facts(block).present;
    release(block);
    const char* refusal = other_drive ? INCORRECT_DRIVE
                          : !spelt || device ? "Folder Name Cannot be Used"
                          : taken            ? "Name Already Exists"
                          : make_folder(drive, name) != 0 ? "Could Not Make Folder"
                                                                   : nullptr;
    if (refusal != nullptr) {
        show_message(refusal, BROWSER_KEYS_LINE);
        return;
    }
    mark_drive_stale(current_table->drive);
    refresh_stale_tables(position);
    show_entry(position, find_entry(name));
}

}  // namespace kz
