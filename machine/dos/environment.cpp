// The environment of the real PC: the strings "NAME=value", each ended by a
// zero byte, in the segment named at offset 2Ch of the PSP; an empty string
// ends them.
#include "machine/dos/interrupt.h"
#include "machine/environment.h"
#include "machine/memory.h"

namespace machine {

namespace {

constexpr uint16_t PSP_ENVIRONMENT = 0x2C;
// An environment block is at most 32 KiB.
constexpr uint16_t ENVIRONMENT_LIMIT = 0x8000;

// The offset after the name and "=" when the string at offset starts with
// them, or 0.
uint16_t value_offset(uint16_t segment, uint16_t offset, const char* name) {
    for (; *name != '\0'; name++, offset++) {
        if (dos::far_read_byte({offset, segment}) != static_cast<uint8_t>(*name)) return 0;
    }
    return dos::far_read_byte({offset, segment}) == '=' ? static_cast<uint16_t>(offset + 1) : 0;
}

// Copies the value at offset, cut to capacity - 1 characters; returns the
// value's whole length, as the emulated PC does.
int16_t copy_value(uint16_t segment, uint16_t offset, char* value, uint16_t capacity) {
    uint16_t length = 0;
    for (uint8_t c; (c = dos::far_read_byte({static_cast<uint16_t>(offset + length), segment})) != 0; length++) {
        if (length + 1u < capacity) value[length] = static_cast<char>(c);
    }
    if (capacity > 0) value[length < capacity ? length : capacity - 1] = '\0';
    return static_cast<int16_t>(length);
}

uint16_t environment_segment() { return dos::far_read_word({PSP_ENVIRONMENT, program_frame().psp_segment}); }

}  // namespace

int16_t environment_read(const char* name, char* value, uint16_t capacity) {
    uint16_t segment = environment_segment();
    if (segment == 0) return -1;
    uint16_t offset = 0;
    while (offset < ENVIRONMENT_LIMIT && dos::far_read_byte({offset, segment}) != 0) {
        uint16_t start = value_offset(segment, offset, name);
        if (start != 0) return copy_value(segment, start, value, capacity);
        while (dos::far_read_byte({offset, segment}) != 0) offset++;
        offset++;
    }
    return -1;
}

// After the strings' closing empty string: a word count of the strings that
// follow (1 from DOS 3 on), then the program's path.
int16_t program_path(char* path, uint16_t capacity) {
    uint16_t segment = environment_segment();
    if (segment == 0) return -1;
    uint16_t offset = 0;
    while (offset < ENVIRONMENT_LIMIT && dos::far_read_byte({offset, segment}) != 0) {
        while (dos::far_read_byte({offset, segment}) != 0) offset++;
        offset++;
    }
    if (offset >= ENVIRONMENT_LIMIT || dos::far_read_word({static_cast<uint16_t>(offset + 1), segment}) == 0) return -1;
    return copy_value(segment, static_cast<uint16_t>(offset + 3), path, capacity);
}

}  // namespace machine
