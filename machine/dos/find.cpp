#include "machine/dos/find.h"

#include <cstddef>

#include "machine/dos/interrupt.h"

namespace machine::dos {

namespace {

constexpr uint8_t ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint16_t EVERY_ENTRY = 0x16;  // hidden, system, directory
constexpr uint16_t PATH_BYTES = 128;

// Room for a pattern, and the path up to a folder's end.
char pattern_text[PATH_BYTES];
char part_text[PATH_BYTES];

bool refused(char c) { return static_cast<uint8_t>(c) >= 0x80; }

// Function 2Fh: the offset of the transfer area (the program's lies in its
// data segment).
uint16_t transfer_area_offset() {
    uint16_t offset;
    asm volatile("pushw %%es\n\tint $0x21\n\tpopw %%es" : "=b"(offset) : "a"(0x2F00) : "cc", "memory");
    return offset;
}

void set_transfer_area_offset(uint16_t offset) {
    Registers r;
    r.ax = 0x1A00;
    r.dx = offset;
    call_interrupt<0x21>(r);
}

uint16_t find_call(Registers& r, FindArea* area) {
    uint16_t kept = transfer_area_offset();
    set_transfer_area_offset(offset_of(area));
    bool failed = call_interrupt_failed<0x21>(r);
    set_transfer_area_offset(kept);
    return failed ? r.ax : 0;
}

bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

// The text with "?" for each refused byte, into out; false when it does
// not fit.
bool pattern_of(const char* text, char* out, uint16_t room) {
    uint16_t i = 0;
    for (; text[i] != '\0'; i++) {
        if (i + 1 >= room) return false;
        out[i] = refused(text[i]) ? '?' : text[i];
    }
    out[i] = '\0';
    return true;
}

// Where the last name of a path begins: after its last "\" or its "D:".
uint16_t name_start(const char* path) {
    uint16_t start = 0;
    for (uint16_t i = 0; path[i] != '\0'; i++) {
        if (path[i] == '\\' || path[i] == ':') start = static_cast<uint16_t>(i + 1);
    }
    return start;
}

struct PatternFinds {
    uint8_t count;      // entries the pattern finds, up to 2
    bool exact;         // one of them bears the name itself
    uint8_t attribute;  // that one's
};

PatternFinds find_through_pattern(const char* path) {
    PatternFinds finds{0, false, 0};
    FindArea area;
    if (!pattern_of(path, pattern_text, sizeof pattern_text)) return finds;
    const char* name = path + name_start(path);
    for (uint16_t result = find_first(pattern_text, EVERY_ENTRY, &area); result == 0; result = find_next(&area)) {
        if (finds.count < 2) finds.count++;
        if (!same_text(area.name, name)) continue;
        finds.exact = true;
        finds.attribute = area.attribute;
    }
    return finds;
}

constexpr uint16_t NAME_FIELD = 8;   // a control block's name field; its extension follows
constexpr uint16_t FIELD_BYTES = 11;
constexpr uint8_t NOT_FOUND = 0xFF;
// DOS keeps a control-block search's state in the block's bytes from the
// end of its name to its random record: 21 bytes, as 4Eh's own.
constexpr uint16_t SEARCH_STATE_AT = 1 + FIELD_BYTES;
static_assert(offsetof(FileControlBlock, random_record) - SEARCH_STATE_AT == sizeof FindArea::state);

// Bytes besides letters and digits that a name and a path pattern share.
constexpr char NAME_MARKS[] = "!#$%&'()-@^_`{}~";

bool path_takes(char c) {
    if (c == '?' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) return true;
    for (const char* mark = NAME_MARKS; *mark != '\0'; mark++) {
        if (*mark == c) return true;
    }
    return false;
}

// Whether the byte at i of the name and extension fields stands for itself
// in a path pattern; a blank does as the field's padding only.
bool stands_as_itself(const char* fields, uint16_t i) {
    if (fields[i] != ' ') return path_takes(fields[i]);
    uint16_t end = i < NAME_FIELD ? NAME_FIELD : FIELD_BYTES;
    for (uint16_t j = i; j < end; j++) {
        if (fields[j] != ' ') return false;
    }
    return true;
}

// "D:NAME.EXT" of the pattern (no drive for the default one), a "?" for
// each byte that does not stand for itself.
void path_pattern(uint8_t drive, const char* fields, char* out) {
    if (drive != 0) {
        *out++ = static_cast<char>('A' + drive - 1);
        *out++ = ':';
    }
    for (uint16_t i = 0; i < FIELD_BYTES; i++) {
        bool itself = stands_as_itself(fields, i);
        if (i == NAME_FIELD && fields[i] == ' ' && itself) break;
        if (i == NAME_FIELD) *out++ = '.';
        if (fields[i] == ' ' && itself) continue;
        *out++ = itself ? fields[i] : '?';
    }
    *out = '\0';
}

// The fields of a found "NAME.EXT"; "." and ".." fill the name field, as
// DOS keeps them.
void fields_of(const char* name, char* fields) {
    for (uint16_t i = 0; i < FIELD_BYTES; i++) fields[i] = ' ';
    bool dots = name[0] == '.';
    uint16_t i = 0;
    for (; name[i] != '\0' && (dots || name[i] != '.') && i < NAME_FIELD; i++) fields[i] = name[i];
    if (dots || name[i] != '.') return;
    const char* ext = name + i + 1;
    for (uint16_t j = 0; ext[j] != '\0' && j < FIELD_BYTES - NAME_FIELD; j++) fields[NAME_FIELD + j] = ext[j];
}

// Whether the path carries every byte of the pattern as it is.
bool path_carries(const char* pattern) {
    for (uint16_t i = 0; i < FIELD_BYTES; i++) {
        if (!stands_as_itself(pattern, i)) return false;
    }
    return true;
}

// Whether the found fields hold each byte the path could not carry.
bool holds_pattern(const char* pattern, const char* found) {
    for (uint16_t i = 0; i < FIELD_BYTES; i++) {
        if (!stands_as_itself(pattern, i) && found[i] != pattern[i]) return false;
    }
    return true;
}

FindArea path_found;
char path_text[16];
char found_fields[FIELD_BYTES];

// Function 19h: the default drive, 1 for A.
uint8_t default_drive_number() {
    Registers r;
    r.ax = 0x1900;
    call_interrupt<0x21>(r);
    return static_cast<uint8_t>(low(r.ax) + 1);
}

void give_found(const ExtendedControlBlock* block, ExtendedSearchRecord* record) {
    record->flag = EXTENDED_FLAG;
    for (uint8_t& b : record->reserved) b = 0;
    record->attribute = block->attribute;
    SearchRecord& entry = record->entry;
    entry.drive = block->block.drive != 0 ? block->block.drive : default_drive_number();
    for (uint16_t i = 0; i < NAME_FIELD; i++) entry.name[i] = found_fields[i];
    for (uint16_t i = NAME_FIELD; i < FIELD_BYTES; i++) entry.ext[i - NAME_FIELD] = found_fields[i];
    entry.attribute = path_found.attribute;
    for (uint8_t& b : entry.reserved) b = 0;
    entry.time = path_found.time;
    entry.date = path_found.date;
    entry.cluster = 0;
    entry.size = path_found.size;
}

}  // namespace

uint8_t search_by_path(bool first, ExtendedControlBlock* block, ExtendedSearchRecord* record, void* program_area) {
    const char* pattern = block->block.name;
    auto* state = reinterpret_cast<uint8_t*>(&block->block) + SEARCH_STATE_AT;
    Registers r;
    if (first) {
        path_pattern(block->block.drive, pattern, path_text);
        r.ax = 0x4E00;
        r.cx = block->attribute;
        r.dx = offset_of(path_text);
    } else {
        __builtin_memcpy(path_found.state, state, sizeof path_found.state);
        r.ax = 0x4F00;
    }
    bool carried = path_carries(pattern);
    set_transfer_area_offset(offset_of(&path_found));
    bool found = false;
    while (!found && !call_interrupt_failed<0x21>(r)) {
        fields_of(path_found.name, found_fields);
        found = carried || holds_pattern(pattern, found_fields);
        r = Registers{};
        r.ax = 0x4F00;
    }
    set_transfer_area_offset(offset_of(program_area));
    __builtin_memcpy(state, path_found.state, sizeof path_found.state);
    if (!found) return NOT_FOUND;
    give_found(block, record);
    return 0;
}

uint16_t find_first(const char* pattern, uint16_t attributes, FindArea* area) {
    Registers r;
    r.ax = 0x4E00;
    r.cx = attributes;
    r.dx = offset_of(pattern);
    return find_call(r, area);
}

uint16_t find_next(FindArea* area) {
    Registers r;
    r.ax = 0x4F00;
    return find_call(r, area);
}

bool refused_under_dosbox(const char* text) {
    for (; *text != '\0'; text++) {
        if (refused(*text)) return true;
    }
    return false;
}

bool attribute_through_pattern(const char* path, uint8_t* attribute) {
    PatternFinds finds = find_through_pattern(path);
    if (finds.exact) *attribute = finds.attribute;
    return finds.exact;
}

// Each folder of the path that holds a refused byte is looked for in the
// folder before it (itself reached through its pattern).
bool folder_path_pattern(const char* path, char* out, uint16_t room) {
    bool refused_part = false;
    for (uint16_t i = 0;; i++) {
        bool part_ends = path[i] == '\0' || path[i] == '\\';
        if (part_ends && refused_part) {
            if (i >= sizeof part_text) return false;
            for (uint16_t j = 0; j < i; j++) part_text[j] = path[j];
            part_text[i] = '\0';
            PatternFinds finds = find_through_pattern(part_text);
            if (finds.count != 1 || !finds.exact || (finds.attribute & ATTRIBUTE_DIRECTORY) == 0) return false;
        }
        if (part_ends) refused_part = false;
        if (path[i] == '\0') break;
        refused_part = refused_part || refused(path[i]);
    }
    return pattern_of(path, out, room);
}

}  // namespace machine::dos
