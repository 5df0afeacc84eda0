// Directory tables.
//
// read_directory collects the entries of one drive through the control-block
// search: search first and next fill a search record in the transfer area
// with the drive byte and the file's 32-byte directory entry. The pointers
// are gathered in a heap block of MAX_ENTRIES + 1 pointers (the real PC's
// stack has no room for them), which is then cut down to the pointers held
// and shell-sorted by the name text that make_file_name builds. Taken first
// and cut in place, the array lies below the table's entries: a table read
// again goes back into the room its old one left, and never leaves a piece
// of itself far up the heap to split the memory that later comes back.
#include "kz/browser/dir_table.h"

#include "kz/browser/list_position.h"
#include "kz/screen/lines.h"
#include "kz/screen/screen.h"
#include "kz/core/heap.h"
#include "machine/dos.h"
#include "machine/files.h"
#include "runtime/format.h"
#include "runtime/memory.h"
#include "runtime/text.h"

namespace kz {

const char SEARCH_PATTERN[] = "????????.???";
const char NO_ROOM_FOR_TABLE[] = "Not Enough Memory to Read Directory";

DirTable* first_table;
DirTable* current_table;
DirEntry** current_entries;
int16_t entry_count;

namespace {

constexpr uint16_t FILE_NAME_BYTES = 15;  // "D:NAME.EXT" and its NUL
const char TABLE_FULL_MESSAGE[] = "Only the First 300 Files are Listed";

// Whether the user was told that a table could not hold every file: once a
// run is enough.
bool told_table_full;
constexpr uint8_t TOTALS_ROW = list_top_row - 2;

// What the search hands DOS: the control block of the pattern, and the
// transfer area that the found entries come back in. Both live on the heap,
// inside the data segment, as DOS addresses them.
struct SearchState {
    machine::FileControlBlock block;
    machine::SearchRecord record;
};

void fill_search_block(machine::FileControlBlock* block) {
    block->drive = 0;
    runtime::mem_copy(block->name, SEARCH_PATTERN, 8);
    runtime::mem_copy(block->ext, SEARCH_PATTERN + 9, 3);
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

DirEntry* entry_from_record(const machine::SearchRecord& record) {
    auto* entry = static_cast<DirEntry*>(allocate(sizeof(DirEntry)));
    runtime::mem_copy(entry->name, record.name, 8);
    runtime::mem_copy(entry->ext, record.ext, 3);
    unpack_time(record.time, entry->time_text);
    unpack_date(record.date, entry->date_text);
    entry->size = record.size;
    return entry;
}

// A request's room in the heap: made even, with its header.
uint32_t block_bytes(uint32_t size) { return BLOCK_HEADER + size + (size & 1u); }

// Room for one more entry.
bool room_for_entry() { return largest_allocation() >= block_bytes(sizeof(DirEntry)); }

// Searches the default drive; fills collected and returns the count. When
// memory runs short the search stops there (or does not begin, without room
// for its state) and *cut_short is set; *more is set when the drive holds
// files beyond the table's capacity.
int16_t collect_entries(DirEntry** collected, DirTable* table, bool* cut_short, bool* more) {
    auto* search = static_cast<SearchState*>(allocate_zeroed(1, sizeof(SearchState)));
    if (search == nullptr) {
        *cut_short = true;
        return 0;
    }
    machine::dos_set_transfer_area(&search->record);
    fill_search_block(&search->block);
    int16_t count = 0;
    uint8_t result = machine::dos_search_first(&search->block);
    while (result == 0 && count < MAX_ENTRIES) {
        if (!room_for_entry()) {
            *cut_short = true;
            break;
        }
        DirEntry* entry = entry_from_record(search->record);
        add_bytes_used(table, entry->size);
        collected[count++] = entry;
        result = machine::dos_search_next(&search->block);
    }
    *more = result == 0 && !*cut_short;
    release(search);
    return count;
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

int compare_names(const DirEntry* a, const DirEntry* b) {
    char first[FILE_NAME_BYTES], second[FILE_NAME_BYTES];
    make_file_name(a->name, a->ext, first);
    make_file_name(b->name, b->ext, second);
    return runtime::text_compare(first, second);
}

// Appends the field's characters up to its first blank.
char* append_field(char* out, const char* field, uint16_t width) {
    for (uint16_t i = 0; i < width && field[i] != ' ' && field[i] != '\0'; i++) *out++ = field[i];
    return out;
}

}  // namespace

uint16_t full_table_bytes() {
    uint32_t pointers = block_bytes((MAX_ENTRIES + 1) * sizeof(DirEntry*));
    return static_cast<uint16_t>(block_bytes(sizeof(DirTable)) + block_bytes(sizeof(SearchState)) + pointers +
                                 MAX_ENTRIES * block_bytes(sizeof(DirEntry)));
}

int16_t drive_present(uint8_t drive) {
    uint8_t previous = machine::dos_get_default_drive();
    machine::dos_select_drive(drive);
    int16_t present = machine::dos_get_default_drive() == drive ? 1 : 0;
    machine::dos_select_drive(previous);
    return present;
}

DirEntry** read_directory(uint8_t drive) {
    machine::dos_select_drive(drive);
    DirTable* table = current_table;
    if (table->entries != nullptr) {
        entry_count = table->count;
        return table->entries;
    }
    show_reading(true);
    table->bytes_used = 0;
    // A table read again gets back the room of its old entries, but other
    // tables read again before it may have grown into that room: without
    // room for the collected pointers or the search state it lists nothing.
    uint16_t list_bytes = (MAX_ENTRIES + 1) * sizeof(DirEntry*);
    auto** entries = static_cast<DirEntry**>(allocate_raw(list_bytes));
    bool cut_short = entries == nullptr, more = false;
    int16_t count = entries != nullptr ? collect_entries(entries, table, &cut_short, &more) : 0;
    if (entries == nullptr) entries = static_cast<DirEntry**>(allocate(sizeof(DirEntry*)));
    entries[count] = nullptr;
    entry_count = count;
    shrink_block(entries, static_cast<uint16_t>((count + 1) * sizeof(DirEntry*)));
    sort_entries(entries, count);
    show_reading(false);
    table->count = count;
    table->drive = static_cast<char>('A' + drive);
    table->folder = drive_folder(table->drive);
    table->entries = entries;
    // The screen may be laid out anew while a message waits: the list drawn
    // then is this table's, never the array of a table just given back.
    current_entries = entries;
    if (cut_short) show_message(NO_ROOM_FOR_TABLE, BROWSER_KEYS_LINE);
    if (more && !told_table_full) {
        told_table_full = true;
        show_message(TABLE_FULL_MESSAGE, BROWSER_KEYS_LINE);
    }
    return entries;
}

void sort_entries(DirEntry** entries, int16_t count) {
    for (int16_t gap = count / 2; gap > 0; gap /= 2) {
        for (int16_t i = gap; i < count; i++) {
            for (int16_t j = static_cast<int16_t>(i - gap); j >= 0; j = static_cast<int16_t>(j - gap)) {
                if (compare_names(entries[j], entries[j + gap]) <= 0) break;
                DirEntry* swap = entries[j];
                entries[j] = entries[j + gap];
                entries[j + gap] = swap;
            }
        }
    }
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

// The name part is scanned over at most 9 characters, so a name of 9 or more
// characters loses its extension: ABCDEFGHI.TXT gives ABCDEFGH and blanks.
void split_file_name(char* name, char* ext, const char* text) {
    int16_t i = 0;
    while (i < 9 && text[i] != '\0' && text[i] != '.') {
        if (i < 8) name[i] = text[i];
        i++;
    }
    for (int16_t k = i < 8 ? i : 8; k < 8; k++) name[k] = ' ';
    name[8] = '\0';
    bool at_dot = i < 9 && text[i] == '.';
    int16_t e = 0;
    if (at_dot && text[i + 1] != ' ') {
        for (const char* p = text + i + 1; e < 3 && *p != '\0'; p++) ext[e++] = *p;
    }
    for (; e < 3; e++) ext[e] = ' ';
    ext[3] = '\0';
}

int16_t find_entry(const char* key, DirEntry** entries) {
    if (entry_count == 0) return 0;
    char text[FILE_NAME_BYTES];
    for (int16_t i = 0;; i++) {
        if (i == entry_count - 1) return i;
        make_file_name(entries[i]->name, entries[i]->ext, text);
        if (runtime::text_compare(text + 2, key) >= 0) return i;
    }
}

void remove_entry(int16_t index) {
    release(current_entries[index]);
    for (int16_t i = index; i < entry_count; i++) current_entries[i] = current_entries[i + 1];
    entry_count--;
    current_table->count--;
}

void free_entries(DirTable* table) {
    for (DirEntry** p = table->entries; *p != nullptr; p++) release(*p);
}

void unload_table(DirTable* table) {
    free_entries(table);
    release(table->entries);
    table->entries = nullptr;
    table->stale = 0;
}

void mark_folder_stale(const FolderChange& change, const DirTable* kept) {
    for (DirTable* t = first_table; t != nullptr; t = t->next) {
        bool of_it = t->drive == change.drive_letter || machine::same_folder(t->folder, change.folder);
        if (t->entries != nullptr && of_it && t != kept) t->stale = 1;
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
