// DOS file names: which bytes they hold, wildcard matching, and the step
// from a host name to a DOS name and back.
#include "machine/emulated/dos_names.h"

#include <cstring>

namespace emulated {

namespace {

constexpr size_t NAME_PART = 8;
constexpr size_t EXT_PART = 3;

// Bytes of the printable ASCII range that DOS keeps out of file names: they
// separate paths, drives, switches and the parts of a name, or are wildcards.
constexpr std::string_view FORBIDDEN = "\"*+,./:;<=>?[\\]|";

// Which bytes ascii_name_character allows, one flag a byte: a host name's
// every byte is looked up, for every file of a folder.
struct ByteSet {
    bool holds[256];
};

constexpr ByteSet ascii_name_bytes() {
    ByteSet set{};
    for (int c = ' ' + 1; c < 0x7F; c++) set.holds[c] = FORBIDDEN.find(static_cast<char>(c)) == std::string_view::npos;
    return set;
}

constexpr ByteSet ASCII_NAME_BYTES = ascii_name_bytes();

// Each byte of a host name as it stands in a DOS name (folded to upper
// case), or 0 for a byte DOS does not allow.
struct ByteMap {
    char to[256];
};

constexpr ByteMap name_bytes_folded() {
    ByteMap map{};
    for (int c = 0; c < 256; c++) {
        if (c < 0x80 && !ASCII_NAME_BYTES.holds[c]) continue;
        map.to[c] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return map;
}

constexpr ByteMap NAME_BYTES_FOLDED = name_bytes_folded();

// Blanks only as padding: once a blank is met, only blanks follow.
bool padded_part(const char* part, size_t length) {
    size_t i = 0;
    while (i < length && part[i] != ' ') i++;
    while (i < length && part[i] == ' ') i++;
    return i == length;
}

bool pattern_character(char c) { return c == '?' || c == ' ' || dos_name_character(static_cast<uint8_t>(c)); }

// True when the text holds a byte from 80h on and every such byte is part of
// a well-formed UTF-8 sequence.
bool spells_utf8(std::string_view text) {
    bool high = false;
    for (size_t i = 0; i < text.size();) {
        uint8_t c = static_cast<uint8_t>(text[i]);
        size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; k++) {
            if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        high = high || length > 1;
        i += length;
    }
    return high;
}

DosName folded(const void* eleven_bytes) {
    DosName name;
    std::memcpy(name.bytes, eleven_bytes, DOS_NAME_BYTES);
    for (char& c : name.bytes) c = fold_upper(c);
    return name;
}

}  // namespace

// The eleven bytes as two words, mixed so that every byte reaches every bit
// (the finishing steps of MurmurHash3): names that differ in one byte, as
// the files of a folder often do, spread over a table's slots.
size_t DosNameHash::operator()(const DosName& name) const {
    uint64_t head = 0, tail = 0;
    std::memcpy(&head, name.bytes, 8);
    std::memcpy(&tail, name.bytes + 8, DOS_NAME_BYTES - 8);
    uint64_t hash = head ^ tail * 0x9E3779B97F4A7C15u;
    hash = (hash ^ hash >> 33) * 0xFF51AFD7ED558CCDu;
    hash = (hash ^ hash >> 33) * 0xC4CEB9FE1A85EC53u;
    return static_cast<size_t>(hash ^ hash >> 33);
}

bool ascii_name_character(uint8_t c) { return ASCII_NAME_BYTES.holds[c]; }

bool dos_name_character(uint8_t c) { return c >= 0x80 || ascii_name_character(c); }

char fold_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

DosName block_name(const machine::FileControlBlock& block) { return folded(block.name); }

DosName rename_target(const machine::FileControlBlock& block) {
    return folded(reinterpret_cast<const uint8_t*>(&block) + 17);
}

bool exact_name(const DosName& name) {
    if (name.bytes[0] == ' ') return false;
    for (char c : name.bytes) {
        if (c != ' ' && !dos_name_character(static_cast<uint8_t>(c))) return false;
    }
    return padded_part(name.bytes, NAME_PART) && padded_part(name.bytes + NAME_PART, EXT_PART);
}

bool pattern_name(const DosName& pattern) {
    for (char c : pattern.bytes) {
        if (!pattern_character(c)) return false;
    }
    return true;
}

bool name_matches(const DosName& pattern, const DosName& name) {
    for (size_t i = 0; i < DOS_NAME_BYTES; i++) {
        if (pattern.bytes[i] != '?' && pattern.bytes[i] != name.bytes[i]) return false;
    }
    return true;
}

DosName apply_template(const DosName& template_name, const DosName& old_name) {
    DosName result = template_name;
    for (size_t i = 0; i < DOS_NAME_BYTES; i++) {
        if (result.bytes[i] == '?') result.bytes[i] = old_name.bytes[i];
    }
    return result;
}

std::string host_text(const DosName& name) {
    std::string text;
    for (size_t i = 0; i < NAME_PART && name.bytes[i] != ' '; i++) text += name.bytes[i];
    if (name.bytes[NAME_PART] == ' ') return text;
    text += '.';
    for (size_t i = NAME_PART; i < DOS_NAME_BYTES && name.bytes[i] != ' '; i++) text += name.bytes[i];
    return text;
}

// One pass over the host name, as it runs for every file of a folder: the
// first dot ends the name part; a second dot is a byte DOS does not allow.
bool dos_name_of_host(std::string_view host_name, DosName* name) {
    DosName out;
    std::memset(out.bytes, ' ', DOS_NAME_BYTES);
    size_t at = 0, limit = NAME_PART;  // where the next byte goes, and where its part ends
    bool in_ext = false, high = false;
    for (char c : host_name) {
        char folded = NAME_BYTES_FOLDED.to[static_cast<uint8_t>(c)];
        if (folded == 0) {
            if (c != '.' || in_ext || at == 0) return false;  // a byte DOS refuses, or no name part
            in_ext = true;
            at = NAME_PART;
            limit = DOS_NAME_BYTES;
            continue;
        }
        if (at == limit) return false;
        out.bytes[at++] = folded;
        high = high || static_cast<uint8_t>(c) >= 0x80;
    }
    // "NAME." is left to a generated name: as a DOS name it would be NAME,
    // which is another host file's name.
    if (at == 0 || (in_ext && at == NAME_PART)) return false;
    if (high && spells_utf8(host_name)) return false;
    *name = out;
    return true;
}

}  // namespace emulated
