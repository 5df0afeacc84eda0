// The program's environment on the emulated PC: read from the segment named
// at offset 2Ch of the program segment prefix, as a DOS program reads it.
#include "machine/environment.h"

#include <cstring>

#include "machine/emulated/pc.h"

namespace machine {

// Looks things up in the environment block whose segment the program's prefix holds: a run of
// zero-terminated strings closed by an empty one. One function searches the strings for a
// variable, the other steps over them all to the program's path behind the list. Both return the
// text's length before any cut to capacity, so a caller can detect truncation, and -1 when there
// is nothing to return.
int16_t environment_read(const char* name, char* value, uint16_t capacity) {
    auto& pc = emulated::current_pc();
    const uint8_t* psp = pc.linear(pc.state().frame.psp_segment * 16u);
    uint16_t segment = static_cast<uint16_t>(psp[emulated::PSP_ENVIRONMENT] | psp[emulated::PSP_ENVIRONMENT + 1] << 8);
    const char* strings = reinterpret_cast<const char*>(pc.linear(segment * 16u));
    size_t name_length = std::strlen(name);
    for (size_t at = 0; at < emulated::ENVIRONMENT_BYTES && strings[at] != '\0';) {
        const char* entry = strings + at;
        size_t entry_length = strnlen(entry, emulated::ENVIRONMENT_BYTES - at);
        at += entry_length + 1;
        // The length test comes first, so entry[name_length] lies within the entry. The '=' test
        // keeps PATH from matching PATHEXT=, and case must agree.
        if (entry_length <= name_length || std::strncmp(entry, name, name_length) != 0 ||
            entry[name_length] != '=') {
            continue;
        }
        const char* text = entry + name_length + 1;
        size_t length = entry_length - name_length - 1;
        if (capacity > 0) {
            // One byte is kept for the terminator: with capacity 4, a text of 10 is cut to 3.
            // Capacity 0 writes nothing.
            size_t kept = length < capacity ? length : capacity - 1u;
            std::memcpy(value, text, kept);
            value[kept] = '\0';
        }
        return static_cast<int16_t>(length > 0x7FFF ? 0x7FFF : length);
    }
    return -1;
}

int16_t program_path(char* path, uint16_t capacity) {
    auto& pc = emulated::current_pc();
    const uint8_t* psp = pc.linear(pc.state().frame.psp_segment * 16u);
    uint16_t segment = static_cast<uint16_t>(psp[emulated::PSP_ENVIRONMENT] | psp[emulated::PSP_ENVIRONMENT + 1] << 8);
    const char* strings = reinterpret_cast<const char*>(pc.linear(segment * 16u));
    size_t at = 0;
    while (at < emulated::ENVIRONMENT_BYTES && strings[at] != '\0') at += strnlen(strings + at, emulated::ENVIRONMENT_BYTES - at) + 1;
    // The list's closing zero is at `at`, a count word follows, then the path: after "A=B" at is
    // 4, the count is at 5 and the path at 7. A zero count means no path.
    if (at + 3 >= emulated::ENVIRONMENT_BYTES || (strings[at + 1] == 0 && strings[at + 2] == 0)) return -1;
    const char* text = strings + at + 3;
    size_t length = strnlen(text, emulated::ENVIRONMENT_BYTES - at - 3);
    if (capacity > 0) {
        size_t kept = length < capacity ? length : capacity - 1u;
        std::memcpy(path, text, kept);
        path[kept] = '\0';
    }
    return static_cast<int16_t>(length);
}

}  // namespace machine
