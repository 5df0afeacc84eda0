#include "machine/dos/find.h"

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

}  // namespace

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
