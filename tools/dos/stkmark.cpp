// STKMARK: the high-water mark of a resident printer filter's stack.
//
//     STKMARK F OFFSET BYTES            fills the bytes with STACK_PATTERN
//     STKMARK D OFFSET BYTES D:\NAME    writes them to the file
//
// OFFSET and BYTES are hexadecimal, counted in the segment that the
// interrupt 17h vector points into, where the filter's resident part
// begins; the map file says where its stack lies. Between the two, the
// bytes still holding the pattern at the stack's low end are the room that
// no request used.
#include "machine/dos/interrupt.h"
#include "machine/memory.h"
#include "machine/vectors.h"
#include "tools/dos/common/tool.h"

namespace {

constexpr uint8_t STACK_PATTERN = 0xA5;
constexpr uint16_t MAX_BYTES = 0x1000;

uint8_t bytes[MAX_BYTES];

// A hexadecimal word, or fails.
uint16_t hex_word(const char* text) {
    uint16_t value = 0;
    if (*text == '\0') tool::fail("STKMARK: a number is missing");
    for (; *text != '\0'; text++) {
        char c = *text;
        uint8_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint8_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint8_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint8_t>(c - 'a' + 10);
        } else {
            tool::fail("STKMARK: numbers are hexadecimal");
        }
        value = static_cast<uint16_t>(value << 4 | digit);
    }
    return value;
}

}  // namespace

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    bool fill = arguments.count == 3 && arguments.words[0][0] == 'F';
    bool dump = arguments.count == 4 && arguments.words[0][0] == 'D';
    if (!fill && !dump) tool::fail("usage: STKMARK F OFFSET BYTES, or STKMARK D OFFSET BYTES D:\\NAME");
    uint16_t count = hex_word(arguments.words[2]);
    if (count > MAX_BYTES) tool::fail("STKMARK: too many bytes");
    machine::FarPtr at{hex_word(arguments.words[1]), machine::vector_read(0x17).segment};
    if (fill) {
        for (uint16_t i = 0; i < count; i++) bytes[i] = STACK_PATTERN;
        machine::far_copy_out(at, bytes, count);
        return 0;
    }
    machine::far_copy_in(bytes, at, count);
    if (!tool::write_whole_file(arguments.words[3], bytes, count)) tool::fail("STKMARK: cannot write");
    return 0;
}
