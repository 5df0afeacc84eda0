// ENTRIES: "ENTRIES AA PATTERN" lists what an extended control-block search
// with the attribute AA (two hex digits) finds for the pattern ("D:NAME.EXT",
// "?" allowed), one "NAME.EXT AA" line an entry with the attribute the
// machine layer reports for it, and ends with exit status 1 for a pattern
// that is no file name.
#include "machine/files.h"
#include "runtime/file_name.h"
#include "tools/dos/common/tool.h"

namespace {

machine::ExtendedControlBlock search;
machine::ExtendedSearchRecord found;

int16_t hex_digit(char c) {
    if (c >= '0' && c <= '9') return static_cast<int16_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int16_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int16_t>(c - 'a' + 10);
    return -1;
}

// The entry's name as NAME.EXT and its attribute in hex.
void print_entry(const machine::SearchRecord& entry) {
    char line[20];
    uint16_t n = 0;
    for (char c : entry.name) {
        if (c != ' ') line[n++] = c;
    }
    if (entry.ext[0] != ' ') line[n++] = '.';
    for (char c : entry.ext) {
        if (c != ' ') line[n++] = c;
    }
    const char* digits = "0123456789ABCDEF";
    line[n++] = ' ';
    line[n++] = digits[entry.attribute >> 4];
    line[n++] = digits[entry.attribute & 0x0F];
    line[n++] = '\r';
    line[n++] = '\n';
    line[n] = '\0';
    tool::print(line);
}

}  // namespace

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    if (arguments.count != 2) tool::fail("usage: ENTRIES AA PATTERN");
    int16_t high = hex_digit(arguments.words[0][0]);
    int16_t low = high < 0 ? -1 : hex_digit(arguments.words[0][1]);
    if (low < 0 || arguments.words[0][2] != '\0') tool::fail("ENTRIES: not an attribute");
    if (runtime::control_block_from_name(arguments.words[1], &search.block, runtime::NameUse::TEMPLATE) !=
        runtime::NameFault::NONE)
        tool::fail("ENTRIES: not a file name");
    search.flag = machine::EXTENDED_FLAG;
    search.attribute = static_cast<uint8_t>(high << 4 | low);
    machine::dos_set_transfer_area(&found);
    for (uint8_t r = machine::dos_search_first_extended(&search); r == 0;
         r = machine::dos_search_next_extended(&search))
        print_entry(found.entry);
    return 0;
}
