// File-name texts made into control blocks.
#include "runtime/file_name.h"

#include "runtime/memory.h"
#include "runtime/text.h"

namespace runtime {

namespace {

constexpr uint16_t NAME_BYTES = 8;
constexpr uint16_t EXT_BYTES = 3;
constexpr uint8_t DELETED_ENTRY_MARK = 0xE5;
// Separators and the wildcards: never a name's own character.
const char SEPARATORS[] = "\\/:*+=;,[]|<>\".?";
// Device names as they stand in a name field, blank-padded to 8.
const char DEVICES[][NAME_BYTES + 1] = {"CON     ", "PRN     ", "AUX     ", "NUL     ", "LPT1    ", "LPT2    ",
                                        "LPT3    ", "COM1    ", "COM2    ", "COM3    ", "COM4    ", "CLOCK$  "};

bool is_separator(uint8_t c) {
    for (const char* s = SEPARATORS; *s != '\0'; s++) {
        if (static_cast<uint8_t>(*s) == c) return true;
    }
    return false;
}

// Copies the characters of one part up to a dot or the end into the field
// (width kept, the rest passed over); sets *end to where it stopped.
NameFault fill_part(const char* text, char* field, uint16_t width, NameUse use, const char** end) {
    uint16_t n = 0;
    for (; *text != '\0' && *text != '.'; text++) {
        uint8_t c = upper_ascii(static_cast<uint8_t>(*text));
        if (c == '?') {
            if (use != NameUse::TEMPLATE) return NameFault::WILDCARD;
        } else if (!name_character(c)) {
            return NameFault::BAD_CHARACTER;
        }
        if (n < width) field[n++] = static_cast<char>(c);
    }
    *end = text;
    return NameFault::NONE;
}

}  // namespace

bool name_character(uint8_t c) { return c >= 0x80 || (c > ' ' && c < 0x7F && !is_separator(c)); }

bool has_wildcard(const machine::FileControlBlock& block) {
    const char* fields = reinterpret_cast<const char*>(&block) + 1;
    for (uint16_t i = 0; i < NAME_BYTES + EXT_BYTES; i++) {
        char c = fields[i];
        if (c == '?' || c == '*') return true;
    }
    return false;
}

bool names_device(const machine::FileControlBlock& block) {
    for (const char* device : DEVICES) {
        if (mem_compare(block.name, device, NAME_BYTES) == 0) return true;
    }
    return false;
}

bool opened_device(const machine::FileControlBlock& block) { return names_device(block) && block.file_size == 0; }

NameFault control_block_from_name(const char* text, machine::FileControlBlock* block, NameUse use) {
    mem_fill(block, 0, sizeof *block);
    mem_fill(block->name, ' ', NAME_BYTES + EXT_BYTES);
    if (text[0] != '\0' && text[1] == ':') {
        uint8_t letter = upper_ascii(static_cast<uint8_t>(text[0]));
        if (letter < 'A' || letter > 'P') return NameFault::BAD_DRIVE;
        block->drive = static_cast<uint8_t>(letter - 'A' + 1);
        text += 2;
    }
    if (*text == '\0' || *text == '.') return NameFault::EMPTY_NAME;
    // A directory entry whose first byte is E5h is a deleted one: DOS keeps
    // such a name as 05h, and DOSBox drops the byte and reaches another name.
    if (static_cast<uint8_t>(*text) == DELETED_ENTRY_MARK) return NameFault::BAD_CHARACTER;
    NameFault fault = fill_part(text, block->name, NAME_BYTES, use, &text);
    if (fault != NameFault::NONE || *text == '\0') return fault;
    fault = fill_part(text + 1, block->ext, EXT_BYTES, use, &text);
    if (fault != NameFault::NONE) return fault;
    if (*text == '.' && text[1] != '\0') return NameFault::BAD_CHARACTER;
    return NameFault::NONE;
}

}  // namespace runtime
