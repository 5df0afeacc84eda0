#include "kz/browser/table_stack.h"

#include "kz/core/heap.h"
#include "runtime/file_name.h"
#include "runtime/text.h"

namespace kz {

namespace {

constexpr uint16_t FILE_NAME_BYTES = 15;  // "D:NAME.EXT" and its NUL

// What a push keeps free beyond a full table, for the commands that follow
// while the table is shown: a copy's control blocks and buffer, and reading
// a stale table again afterwards, whose collected pointers and search state
// come on top of the room its own entries give back.
constexpr uint16_t BROWSER_RESERVE = 1024 + (MAX_ENTRIES + 1) * sizeof(DirEntry*);

// The folder above: the path without its last name.
void cut_last_name(char* folder) {
    char* cut = folder;
    for (char* p = folder; *p != '\0'; p++) {
        if (*p == '\\') cut = p;
    }
    *cut = '\0';
}

// A field of a name as a path can spell it: name bytes, blanks only as
// padding; the name part not empty.
bool plain_field(const char* field, uint16_t width, bool may_be_empty) {
    uint16_t length = 0;
    while (length < width && field[length] != ' ') {
        if (!runtime::name_character(static_cast<uint8_t>(field[length]))) return false;
        length++;
    }
    for (uint16_t i = length; i < width; i++) {
        if (field[i] != ' ') return false;
    }
    return length > 0 || may_be_empty;
}

}  // namespace

bool room_for_table() { return largest_allocation() >= uint32_t{full_table_bytes()} + BROWSER_RESERVE; }

void push_table(char drive_letter, const char* folder) {
    uint16_t available = memory_available;
    auto* table = static_cast<DirTable*>(allocate(sizeof(DirTable)));
    table->memory_before = available;
    table->drive = drive_letter;
    runtime::text_copy(table->folder, folder);
    DirTable* last = first_table;
    while (last->next != nullptr) last = last->next;
    last->next = table;
    table->prev = last;
    table->opener = current_table;
    current_table = table;
}

bool usable_folder_name(const DirEntry* entry) {
    return entry->name[0] == '.' || (plain_field(entry->name, 8, false) && plain_field(entry->ext, 3, true));
}

bool folder_of_entry(const DirEntry* entry, char* folder) {
    runtime::text_copy(folder, current_table->folder);
    if (entry->name[0] == '.') {
        cut_last_name(folder);
        return true;
    }
    char name[FILE_NAME_BYTES];
    make_file_name(entry->name, entry->ext, name);
    const char* bare = name + 2;  // without the drive
    uint16_t length = runtime::text_length(folder);
    if (length + 1 + runtime::text_length(bare) >= FOLDER_BYTES) return false;
    if (length != 0) runtime::text_append(folder, "\\");
    runtime::text_append(folder, bare);
    return true;
}

bool enter_drive_folder(uint8_t drive) {
    const DirTable* topmost = nullptr;
    for (const DirTable* t = first_table; t != nullptr; t = t->next) {
        if (is_loaded(t) && t->drive == static_cast<char>('A' + drive)) topmost = t;
    }
    char letter = static_cast<char>('A' + drive);
    if (topmost == nullptr) {
        expect_drive_folder(letter, {{0, 0}});
        restore_drive_directory(drive);
        return true;
    }
    // The path may now reach another folder than the one read (the host
    // moved it away and put another, or a link, under its name): that one's
    // files are not the ones listed.
    expect_drive_folder(letter, topmost->identity);
    return set_drive_directory(drive, topmost->folder) && drive_folder_expected(letter);
}

void enter_drive_folders() {
    for (uint8_t drive = 0; drive <= MAX_DRIVE; drive++) enter_drive_folder(drive);
}

}  // namespace kz
