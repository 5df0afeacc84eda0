// Directory tables.
//
// read_directory collects the entries of one folder through the extended
// control-block search with the directory attribute, in the drive's current
// directory, which it sets to the table's folder first: search first and
// next fill a search record in the transfer area with the head of the
// block, the drive byte and the entry's 32-byte directory entry; its
// attribute tells a folder from a file. Hidden and system entries, files
// and folders alike, are asked for only while they are shown, and stay out
// otherwise. DOS's own "." and
// ".." entries of a folder are passed over: the table makes its ".." itself,
// the same in every home, and only where its folder is not the root. The
// folder is searched once through: each entry found is appended to the
// table's store (kz/browser/entry_store.*, far memory), and once memory holds
// no more the search goes on only to count those left out. The store is then
// sorted by the name text that make_file_name builds.
#include "kz/browser/dir_table.h"

#include "kz/browser/list_position.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "kz/core/heap.h"
#include "machine/directories.h"
#include "machine/dos.h"
#include "machine/files.h"
#include "runtime/format.h"
#include "runtime/memory.h"
#include "runtime/text.h"

namespace kz {

const char SEARCH_PATTERN[] = "????????.???";
const char NO_ROOM_FOR_TABLE[] = "Not Enough Memory to Read Directory";
const char FOLDER_UNREADABLE[] = "Folder Cannot be Read";

DirTable* first_table;
DirTable* current_table;
int32_t entry_count;

namespace {

constexpr uint16_t FILE_NAME_BYTES = 15;  // "D:NAME.EXT" and its NUL
bool hidden_shown;  // hidden and system entries are listed
constexpr uint8_t HIDDEN_ATTRIBUTES = machine::ATTRIBUTE_HIDDEN | machine::ATTRIBUTE_SYSTEM;
const char LEFT_OUT_MESSAGE[] = "Not Enough Memory - %lu Entries are not Listed";
const char ONE_LEFT_OUT_MESSAGE[] = "Not Enough Memory - 1 Entry is not Listed";
DirEntry slots[ENTRY_SLOTS];  // entry_at's copies
uint16_t next_slot;
constexpr uint8_t TOTALS_ROW = list_top_row - 2;

// What the search hands DOS: the control block of the pattern, and the
// transfer area that the found entries come back in. Both live on the heap,
// inside the data segment, as DOS addresses them.
struct SearchState {
    machine::ExtendedControlBlock block;
    machine::ExtendedSearchRecord record;
};

void fill_search_block(machine::ExtendedControlBlock* search) {
    search->flag = machine::EXTENDED_FLAG;
    search->attribute = hidden_shown ? machine::ATTRIBUTE_DIRECTORY | HIDDEN_ATTRIBUTES : machine::ATTRIBUTE_DIRECTORY;
    search->block.drive = 0;
    runtime::mem_copy(search->block.name, SEARCH_PATTERN, 8);
    runtime::mem_copy(search->block.ext, SEARCH_PATTERN + 9, 3);
}

// The parts of a table, in the order it lists them.
constexpr uint8_t PARENT_PART = 0;
constexpr uint8_t FOLDER_PART = 1;
constexpr uint8_t FILE_PART = 2;

uint8_t part_of(const DirEntry* entry) {
    if (!is_folder(entry)) return FILE_PART;
    return entry->name[0] == '.' ? PARENT_PART : FOLDER_PART;
}

// Times and dates as DOS packs them: hours in bits 11-15, minutes 5-10,
// seconds / 2 in 0-4; year - 1980 in bits 9-15, month 5-8, day 0-4. Years
// from 2000 on show as two digits, as those before do.
void unpack_time(uint16_t time, char* text) {
    runtime::format(text, 9, "%02d:%02d:%02d", time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2);
}

void unpack_date(uint16_t date, char* text) {
    runtime::format(text, 9, "%02d-%02d-%02d", (date >> 5) & 0x0F, date & 0x1F, (80 + (date >> 9)) % 100);
}

void entry_from_record(const machine::ExtendedControlBlock* search, const machine::SearchRecord& record,
                       DirEntry* entry) {
    *entry = {};
    runtime::mem_copy(entry->name, record.name, 8);
    runtime::mem_copy(entry->ext, record.ext, 3);
    entry->date = record.date;
    entry->time = record.time;
    entry->folder = (record.attribute & machine::ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
    entry->hidden = record.attribute & HIDDEN_ATTRIBUTES;
    entry->size = entry->folder != 0 ? 0 : record.size;
    entry->version = machine::dos_found_version(search);
}

// The ".." entry of a folder that is not the root: no date and no time,
// since it stands for the folder above rather than for an entry of DOS.
void parent_entry(DirEntry* entry) {
    *entry = {};
    runtime::mem_copy(entry->name, "..      ", 8);
    runtime::mem_copy(entry->ext, "   ", 3);
    entry->folder = 1;
}

// What the search hands out that the table does not list: a volume label,
// and DOS's "." and ".." of a folder, which no name of a file or folder can
// spell (DOSBox hands them out at the root of a mounted host folder too,
// spelt as a blank name with "." in the extension).
bool listed(const machine::SearchRecord& record) {
    if (record.name[0] == ' ' || (record.attribute & machine::ATTRIBUTE_VOLUME_LABEL) != 0) return false;
    for (uint16_t i = 0; i < 8; i++) {
        if (record.name[i] == '.') return false;
    }
    for (uint16_t i = 0; i < 3; i++) {
        if (record.ext[i] == '.') return false;
    }
    return true;
}

// A request's room in the heap: made even, with its header.
uint32_t block_bytes(uint32_t size) { return BLOCK_HEADER + size + (size & 1u); }

// Searches the default drive once through, appending what memory holds to
// the table; returns the entries listed that it left out. *no_search is set
// without room for the search's state. A folder that is not its drive's
// root has ".." first.
uint32_t collect_entries(DirTable* table, bool* no_search) {
    auto* search = static_cast<SearchState*>(allocate_zeroed(1, sizeof(SearchState)));
    if (search == nullptr) {
        *no_search = true;
        return 0;
    }
    DirEntry entry;
    uint32_t left_out = 0;
    if (table->folder[0] != '\0') {
        parent_entry(&entry);
        if (append_entry(table, &entry)) table->folders++; else left_out++;
    }
    machine::dos_set_transfer_area(&search->record);
    fill_search_block(&search->block);
    // What is not listed ("." and "..", which DOSBox hands out even in an
    // empty folder) takes no room.
    for (uint8_t r = machine::dos_search_first_extended(&search->block); r == 0;
         r = machine::dos_search_next_extended(&search->block)) {
        if (!listed(search->record.entry)) continue;
        entry_from_record(&search->block, search->record.entry, &entry);
        if (left_out != 0 || !append_entry(table, &entry)) {
            left_out++;
            continue;
        }
        if (is_folder(&entry)) table->folders++;
        add_bytes_used(table, entry.size);
    }
    release(search);
    return left_out;
}

void show_reading(bool reading) {
    set_cursor(TOTALS_ROW, 0);
    if (reading) {
        write_string("Reading Directory", ATTR_NORMAL);
        fill_chars(' ', 63, ATTR_NORMAL);
    } else {
        fill_chars(' ', 20, ATTR_NORMAL);
    }
}

// The field's characters before its first blank or NUL.
uint16_t field_length(const char* field, uint16_t width) {
    uint16_t n = 0;
    while (n < width && field[n] != ' ' && field[n] != '\0') n++;
    return n;
}

// The character at the position of the entry's name text as make_file_name
// spells it past the drive, NUL at its end and past it.
uint8_t name_char(const DirEntry* entry, uint16_t at) {
    uint16_t name = field_length(entry->name, 8);
    if (at < name) return static_cast<uint8_t>(entry->name[at]);
    if (entry->ext[0] == ' ') return 0;
    if (at == name) return '.';
    at = static_cast<uint16_t>(at - name - 1);
    return at < field_length(entry->ext, 3) ? static_cast<uint8_t>(entry->ext[at]) : 0;
}

// The order of the parts, then of the name texts, byte by byte as
// runtime::text_compare orders them, read in place from the fields: first
// the name fields' common run, which is the texts' too, then character by
// character.
int compare_names(const DirEntry* a, const DirEntry* b) {
    if (part_of(a) != part_of(b)) return part_of(a) < part_of(b) ? -1 : 1;
    uint16_t at = 0;
    while (at < 8 && a->name[at] == b->name[at] && a->name[at] != ' ' && a->name[at] != '\0') at++;
    for (;; at++) {
        uint8_t x = name_char(a, at), y = name_char(b, at);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

// Appends the field's characters up to its first blank.
char* append_field(char* out, const char* field, uint16_t width) {
    uint16_t n = field_length(field, width);
    runtime::mem_copy(out, field, n);
    return out + n;
}

// Tags again the entries of the table that the kept store's first count
// entries name, and gives the kept store back. Both are in the table's
// order, so one walk matches them.
void restore_tags(DirTable* table, EntryStore& kept, uint32_t count) {
    DirEntry tagged;
    if (count != 0) entry_copy(kept, 0, &tagged);
    for (uint32_t i = 0, k = 0; i < uint32_t(table->count) && k < count;) {
        DirEntry* entry = table_entry(table, static_cast<int32_t>(i));
        int order = compare_names(entry, &tagged);
        if (order == 0) {
            tag_entry(table, entry, true);
            entry_store(table->store, i, entry);
        }
        if (order <= 0) i++;
        if (order >= 0 && ++k < count) entry_copy(kept, k, &tagged);
    }
    store_release(kept);
}

}  // namespace

uint16_t full_table_bytes() {
    uint32_t pointers = block_bytes((MAX_ENTRIES + 1) * sizeof(DirEntry*));
    return static_cast<uint16_t>(block_bytes(sizeof(DirTable)) + block_bytes(sizeof(SearchState)) + pointers +
                                 MAX_ENTRIES * block_bytes(sizeof(DirEntry)));
}

int16_t drive_present(uint8_t drive) { return machine::dos_drive_exists(drive) ? 1 : 0; }

DirEntry* table_entry(const DirTable* table, int32_t index) {
    DirEntry* slot = &slots[next_slot];
    next_slot = static_cast<uint16_t>((next_slot + 1) % ENTRY_SLOTS);
    entry_copy(table->store, static_cast<uint32_t>(index), slot);
    return slot;
}

DirEntry* entry_at(int32_t index) { return table_entry(current_table, index); }

void put_entry(int32_t index, const DirEntry* entry) {
    entry_store(current_table->store, static_cast<uint32_t>(index), entry);
}

bool append_entry(DirTable* table, const DirEntry* entry) {
    auto index = static_cast<uint32_t>(table->count);
    if (table->count == INT32_MAX || !store_room(table->store, index, true)) return false;
    entry_store(table->store, index, entry);
    table->count++;
    return true;
}

void read_directory(uint8_t drive) {
    machine::dos_select_drive(drive);
    DirTable* table = current_table;
    bool entered = set_drive_directory(drive, table->folder);
    if (is_loaded(table)) {
        entry_count = table->count;
        return;
    }
    show_reading(true);
    // What an unloaded table still holds are its tagged entries
    // (unload_keeping_tags).
    EntryStore kept = table->store;
    auto kept_count = static_cast<uint32_t>(table->count);
    table->bytes_used = 0;
    table->folders = 0;
    table->tagged = 0;
    table->tagged_bytes = 0;
    table->tagged_carries = 0;
    table->count = 0;
    table->store = {};
    // A table read again gets back the room of its old entries, but other
    // tables read again before it may have grown into that room: without
    // room for the search state it lists nothing.
    bool no_search = false;
    uint32_t left_out = entered ? collect_entries(table, &no_search) : 0;
    store_trim(table->store, static_cast<uint32_t>(table->count));
    sort_entries(table);
    restore_tags(table, kept, kept_count);
    show_reading(false);
    table->drive = static_cast<char>('A' + drive);
    // The identity of the folder read, which the drive's directory is now;
    // not known when it could not be made current.
    table->identity = entered ? drive_folder(table->drive) : machine::FolderIdentity{{0, 0}};
    table->loaded = 1;
    // The screen may be laid out anew while a message waits: the list drawn
    // then is this table's.
    entry_count = table->count;
    // A search in a folder whose names cannot be read found nothing, which
    // is no empty folder.
    if (!entered) {
        show_message(FOLDER_GONE, BROWSER_KEYS_LINE);
    } else if (!machine::dos_directory_readable(static_cast<uint8_t>(drive + 1))) {
        show_message(FOLDER_UNREADABLE, BROWSER_KEYS_LINE);
    }
    if (no_search || (left_out != 0 && table->count == 0)) {
        show_message(NO_ROOM_FOR_TABLE, BROWSER_KEYS_LINE);
    } else if (left_out != 0) {
        char text[60];
        runtime::format(text, sizeof text, left_out == 1 ? ONE_LEFT_OUT_MESSAGE : LEFT_OUT_MESSAGE, left_out);
        show_message(text, BROWSER_KEYS_LINE);
    }
}

void sort_entries(DirTable* table) { store_sort(table->store, static_cast<uint32_t>(table->count), compare_names); }

void stamp_texts(const DirEntry* entry, char* date_text, char* time_text) {
    if (part_of(entry) == PARENT_PART) {
        runtime::text_copy(date_text, "        ");
        runtime::text_copy(time_text, "        ");
        return;
    }
    unpack_date(entry->date, date_text);
    unpack_time(entry->time, time_text);
}

bool hidden_entries_shown() { return hidden_shown; }

void show_hidden_entries(bool shown) {
    hidden_shown = shown;
    for (DirTable* t = first_table; t != nullptr; t = t->next) {
        if (is_loaded(t)) t->stale = 1;
    }
}

machine::FileState listed_state(const DirEntry* entry) {
    return {entry->size, entry->date, entry->time, entry->version};
}

void make_file_name(const char* name, const char* ext, char* out) {
    out[0] = drive_name[0];
    out[1] = drive_name[1];
    char* end = append_field(out + 2, name, 8);
    if (ext[0] != ' ') {
        *end++ = '.';
        end = append_field(end, ext, 3);
    }
    *end = '\0';
}

// The folders come first but out of the files' order, so they are matched
// by their whole name only.
namespace {

// Whether the entry's name text begins with the key.
bool name_begins_with(const DirEntry* entry, const char* key) {
    char text[FILE_NAME_BYTES];
    make_file_name(entry->name, entry->ext, text);
    uint16_t length = runtime::text_length(key);
    return runtime::text_length(text + 2) >= length && runtime::mem_compare(text + 2, key, length) == 0;
}

}  // namespace

int32_t find_entry(const char* key) {
    if (entry_count == 0) return 0;
    char text[FILE_NAME_BYTES];
    int32_t begun = -1;  // the first folder whose name begins with the key
    for (int32_t i = 0; i < entry_count; i++) {
        const DirEntry* entry = entry_at(i);
        if (!is_folder(entry)) break;
        make_file_name(entry->name, entry->ext, text);
        if (runtime::text_compare(text + 2, key) == 0) return i;
        if (begun < 0 && key[0] != '\0' && name_begins_with(entry, key)) begun = i;
    }
    for (int32_t i = 0;; i++) {
        bool last = i == entry_count - 1;
        const DirEntry* entry = entry_at(i);
        if (!last && is_folder(entry)) continue;
        make_file_name(entry->name, entry->ext, text);
        if (!last && runtime::text_compare(text + 2, key) < 0) continue;
        // A file found that does not begin with the key gives way to a
        // folder that does.
        if (begun >= 0 && (is_folder(entry) || !name_begins_with(entry, key))) return begun;
        return i;
    }
}

void tag_entry(DirTable* table, DirEntry* entry, bool tagged) {
    if (is_tagged(entry) == tagged) return;
    entry->tagged = tagged ? 1 : 0;
    table->tagged += tagged ? 1 : -1;
    if (is_folder(entry)) return;
    uint32_t before = table->tagged_bytes;
    table->tagged_bytes = tagged ? before + entry->size : before - entry->size;
    if (tagged && table->tagged_bytes < before) table->tagged_carries++;
    if (!tagged && table->tagged_bytes > before) table->tagged_carries--;
}

void remove_entry(int32_t index) {
    tag_entry(current_table, entry_at(index), false);
    DirEntry moved;
    for (int32_t i = index; i + 1 < entry_count; i++) {
        entry_copy(current_table->store, static_cast<uint32_t>(i + 1), &moved);
        put_entry(i, &moved);
    }
    entry_count--;
    current_table->count--;
}

// The tagged entries move to the front of the store, in the table's order,
// and what holds none of them is given back: no memory is taken, however
// many are tagged.
void unload_keeping_tags(DirTable* table) {
    if (!is_loaded(table)) return;
    uint32_t kept = 0;
    for (int32_t i = 0; i < table->count; i++) {
        const DirEntry* entry = table_entry(table, i);
        if (is_tagged(entry)) entry_store(table->store, kept++, entry);
    }
    store_trim(table->store, kept);
    table->loaded = 0;
    table->stale = 0;
    table->count = static_cast<int32_t>(kept);
}

void unload_table(DirTable* table) {
    store_release(table->store);
    table->loaded = 0;
    table->count = 0;
    table->stale = 0;
}

// A table is of the change's folder when the machine tells both folders and
// they are one; where it cannot tell either, every table of the drive letter
// is taken, since reading a table once too often costs less than a stale one.
void mark_folder_stale(const FolderChange& change, const DirTable* kept) {
    bool change_known = (change.folder.digest[0] | change.folder.digest[1]) != 0;
    for (DirTable* t = first_table; t != nullptr; t = t->next) {
        bool table_known = (t->identity.digest[0] | t->identity.digest[1]) != 0;
        bool of_it = machine::same_folder(t->identity, change.folder) ||
                     (t->drive == change.drive_letter && (!change_known || !table_known));
        if (is_loaded(t) && of_it && t != kept) t->stale = 1;
    }
}

void mark_drive_stale(char drive_letter, const DirTable* kept) {
    mark_folder_stale({drive_letter, drive_folder(drive_letter)}, kept);
}

void mark_noted_changes() {
    FolderChange changes[MAX_DRIVE + 1];
    uint16_t count = take_drive_changes(changes);
    for (uint16_t i = 0; i < count; i++) mark_folder_stale(changes[i]);
}

uint32_t allocated_size(uint32_t size) {
    if (size == 0) return 0;
    if (size > SIZE_SATURATED - ALLOC_UNIT + 1) return SIZE_SATURATED;
    return ((size - 1) / ALLOC_UNIT + 1) * ALLOC_UNIT;
}

void add_bytes_used(DirTable* table, uint32_t size) {
    uint32_t allocated = allocated_size(size);
    bool overflows = table->bytes_used > SIZE_SATURATED - allocated;
    table->bytes_used = overflows ? SIZE_SATURATED : table->bytes_used + allocated;
}

void remove_bytes_used(DirTable* table, uint32_t size) {
    if (table->bytes_used == SIZE_SATURATED) return;
    uint32_t allocated = allocated_size(size);
    table->bytes_used = table->bytes_used > allocated ? table->bytes_used - allocated : 0;
}

}  // namespace kz
