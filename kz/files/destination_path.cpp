// The text is walked name by name from its starting folder, which is kept
// as a path from the drive's root: a name is appended, ".." cuts the last
// one off, so that no text reaches above the root. The last name waits
// until the text ends, since only then can it be told whether it is a
// folder (asked of folder_exists) or the file's name.
#include "kz/files/destination_path.h"

#include "runtime/memory.h"
#include "runtime/text.h"

namespace kz {

namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// One name of the path, checked as a typed name of one file; it is copied
// upper-cased into out (DESTINATION_NAME_BYTES) as the block spells it.
runtime::NameFault check_name(const char* part, uint16_t length, char* out) {
    char text[FOLDER_BYTES];
    if (length >= sizeof text) return runtime::NameFault::BAD_CHARACTER;
    runtime::mem_copy(text, part, length);
    text[length] = '\0';
    machine::FileControlBlock block;
    runtime::NameFault fault = runtime::control_block_from_name(text, &block, runtime::NameUse::ONE_FILE);
    if (fault != runtime::NameFault::NONE) return fault;
    if (block.drive != 0) return runtime::NameFault::BAD_CHARACTER;
    if (runtime::has_wildcard(block)) return runtime::NameFault::WILDCARD;
    uint16_t n = 0;
    for (uint16_t i = 0; i < 8 && block.name[i] != ' '; i++) out[n++] = block.name[i];
    if (block.ext[0] != ' ') out[n++] = '.';
    for (uint16_t i = 0; i < 3 && block.ext[i] != ' '; i++) out[n++] = block.ext[i];
    out[n] = '\0';
    return runtime::NameFault::NONE;
}

// Cuts the folder's last name off; false at the root.
bool go_up(char* folder) {
    uint16_t length = runtime::text_length(folder);
    if (length == 0) return false;
    while (length > 0 && folder[length - 1] != '\\') length--;
    folder[length > 0 ? length - 1 : 0] = '\0';
    return true;
}

// Appends a name to the folder; false when DOS could not hold the path.
bool go_down(char* folder, const char* name) {
    uint16_t length = runtime::text_length(folder);
    uint16_t added = runtime::text_length(name);
    if (length + (length > 0 ? 1 : 0) + added >= FOLDER_BYTES) return false;
    if (length > 0) folder[length++] = '\\';
    runtime::text_copy(folder + length, name);
    return true;
}

PathResult refused(PathFault fault, runtime::NameFault name_fault, const char* part, uint16_t length) {
    PathResult result{fault, name_fault, {}};
    if (length >= DESTINATION_NAME_BYTES) length = DESTINATION_NAME_BYTES - 1;
    runtime::mem_copy(result.refused, part, length);
    result.refused[length] = '\0';
    return result;
}

// Takes in one name of the text: "." and ".." at once, any other as the
// folder it names (appended) unless it is the last.
PathResult step(const char* part, uint16_t length, bool last, const PathBase& base, DestinationPath* place) {
    if (length == 1 && part[0] == '.') return {PathFault::NONE, runtime::NameFault::NONE, {}};
    if (length == 2 && part[0] == '.' && part[1] == '.') {
        if (!go_up(place->folder)) return refused(PathFault::OUTSIDE, runtime::NameFault::NONE, part, length);
        return {PathFault::NONE, runtime::NameFault::NONE, {}};
    }
    char name[DESTINATION_NAME_BYTES];
    runtime::NameFault fault = check_name(part, length, name);
    if (fault != runtime::NameFault::NONE) return refused(PathFault::BAD_NAME, fault, part, length);
    char folder[FOLDER_BYTES];
    runtime::text_copy(folder, place->folder);
    if (!go_down(folder, name)) {
        if (last) {
            runtime::text_copy(place->name, name);
            return {PathFault::NONE, runtime::NameFault::NONE, {}};
        }
        return refused(PathFault::TOO_LONG, runtime::NameFault::NONE, part, length);
    }
    if (last && !base.folder_exists(place->drive, folder)) {
        runtime::text_copy(place->name, name);
    } else {
        runtime::text_copy(place->folder, folder);
    }
    return {PathFault::NONE, runtime::NameFault::NONE, {}};
}

}  // namespace

// An empty text names nothing, as an empty name does.
PathResult parse_destination(const char* text, const PathBase& base, DestinationPath* place) {
    place->name[0] = '\0';
    if (text[0] == '\0') return refused(PathFault::BAD_NAME, runtime::NameFault::EMPTY_NAME, text, 0);
    place->drive = base.shown_drive;
    if (text[0] != '\0' && text[1] == ':') {
        uint8_t letter = upper(static_cast<uint8_t>(text[0]));
        if (letter < 'A' || letter > 'Z') return refused(PathFault::BAD_NAME, runtime::NameFault::BAD_DRIVE, text, 2);
        place->drive = static_cast<char>(letter);
        text += 2;
    }
    if (separator(text[0])) {
        place->folder[0] = '\0';
    } else if (place->drive == base.shown_drive) {
        runtime::text_copy(place->folder, base.shown_folder);
    } else {
        base.drive_folder(place->drive, place->folder);
    }
    const char* p = text;
    while (*p != '\0') {
        while (separator(*p)) p++;
        const char* start = p;
        while (*p != '\0' && !separator(*p)) p++;
        if (p == start) break;
        bool last = *p == '\0';
        PathResult result = step(start, static_cast<uint16_t>(p - start), last, base, place);
        if (result.fault != PathFault::NONE) return result;
    }
    return {PathFault::NONE, runtime::NameFault::NONE, {}};
}

void destination_text(const DestinationPath& place, const char* name, char* out, uint16_t capacity) {
    if (capacity == 0) return;
    char text[2 + FOLDER_BYTES + 1 + DESTINATION_NAME_BYTES];
    uint16_t n = 0;
    text[n++] = place.drive;
    text[n++] = ':';
    text[n++] = '\\';
    for (const char* f = place.folder; *f != '\0'; f++) text[n++] = *f;
    if (place.folder[0] != '\0') text[n++] = '\\';
    for (const char* f = place.name[0] != '\0' ? place.name : name; *f != '\0'; f++) text[n++] = *f;
    text[n] = '\0';
    if (n >= capacity) n = static_cast<uint16_t>(capacity - 1);
    runtime::mem_copy(out, text, n);
    out[n] = '\0';
}

}  // namespace kz
