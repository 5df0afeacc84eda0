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
#include "kz/core/heap.h"
#include "kz/files/name_facts.h"
#include "kz/screen/key_codes.h"
#include "kz/screen/lines.h"
#include "kz/screen/screen.h"
#include "runtime/format.h"
#include "runtime/memory.h"
#include "runtime/text.h"

namespace kz {

namespace {

constexpr uint8_t EVERY_ENTRY = machine::ATTRIBUTE_HIDDEN | machine::ATTRIBUTE_SYSTEM | machine::ATTRIBUTE_DIRECTORY;
constexpr uint8_t KEPT_BITS = machine::ATTRIBUTE_READ_ONLY | machine::ATTRIBUTE_HIDDEN | machine::ATTRIBUTE_SYSTEM;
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

const char* refusal_of(uint8_t attribute) {
    if ((attribute & machine::ATTRIBUTE_READ_ONLY) != 0) return "Is Read-Only";
    return "Is Hidden or System";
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
    if (set_drive_directory(drive, walk_folder) == 0) return true;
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
bool count_entries(const char* shown_folder, GroupCount* count) {
    char name[NAME_TEXT_BYTES];
    for (bool more = search_entry(false); more; more = search_entry(true)) {
        const machine::SearchRecord& entry = found();
        bool spelt = name_text(entry.name, entry.ext, name);
        if ((entry.attribute & KEPT_BITS) != 0 || !spelt) {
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

// Counts and checks everything inside the walk's folder, depth first and
// without recursion: the path is the walk's only state, and the folder to
// go on with after one is done is the one that follows it in its parent.
// False once an entry forbids the deletion (named in count).
bool count_tree(uint8_t drive, const char* shown_folder, GroupCount* count) {
    uint16_t start_length = runtime::text_length(walk_folder);
    char name[NAME_TEXT_BYTES], done[NAME_TEXT_BYTES] = "";
    bool entered = true;  // the walk's folder is new: count it, then go to its first folder
    for (;;) {
        if (entered && !count_entries(shown_folder, count)) return false;
        if (folder_after(done, name)) {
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
        if (delete_one_file(&block, nullptr) != 0) {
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
            NameFacts facts = name_facts(&block);
            const char* reason = !facts.present || names_no_file(facts) ? "Is Gone"
                                 : read_only_file(facts)                ? "Is Read-Only"
                                 : unseen_file(facts)                   ? "Is Hidden or System"
                                 : !same_file_state(facts, listed_state(entry)) ? "Changed Since Directory Was Read"
                                                                                : nullptr;
            if (reason != nullptr) {
                name_refused(count, current_table->folder, name, reason);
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
            int result = block != nullptr ? delete_one_file(block, &listed) : -1;
            if (block != nullptr) release(block);
            if (result != 0) {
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

// "1 FILE", "2 FILES".
const char* counted(uint32_t n, const char* one, const char* many) { return n == 1 ? one : many; }

bool ask_group(const GroupCount& count) {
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
    runtime::format(question, sizeof question, "DELETE %lu %s%s, %s %s :  Y%%es, %%N%%o []%%", count.files,
                    counted(count.files, "FILE", "FILES"), folders, bytes, counted(count.bytes, "BYTE", "BYTES"));
    return ask_yes_no(question) == 1;
}

void show_refused(const GroupCount& count, const char* outcome) {
    static char message[MESSAGE_BYTES];
    runtime::format(message, sizeof message, "%s %s, %s", count.refused, count.reason, outcome);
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
    bool checked = count_group(selected, tagged, &group_count);
    enter_drive_folder(drive);
    if (!checked) {
        show_refused(group_count, "Nothing Deleted");
        return;
    }
    if (!ask_group(group_count)) return;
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

// The name goes through the checks of every typed name; a drive other than
// the one shown, a device and a name already taken are refused.
void make_folder_command(ListPosition& position) {
    char answer[FOLDER_ANSWER_MAX + 1];
    if (prompt_line(FOLDER_PROMPT, answer, FOLDER_ANSWER_MAX, 1, SCAN_F5) != 0) return;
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
