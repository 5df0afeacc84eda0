// HOLDMEM: "HOLDMEM N" stays resident holding all the memory but N
// paragraphs, so that the next program DOS loads gets about N paragraphs
// (less the environment copy DOS makes for it): a shortage made at will.
//
// A .COM program owns the largest block, up to the segment that PSP offset
// 2 names. Function 31h cuts that block to the paragraphs kept; the rest,
// behind its memory control block, is what the next program is given.
#include "machine/dos/interrupt.h"
#include "tools/dos/common/tool.h"

namespace {

constexpr uint16_t MEMORY_BLOCK_RECORD = 1;  // the control block in front of the free rest

// A decimal number, or -1 when the word is none.
int32_t decimal(const char* word) {
    int32_t value = 0;
    if (*word == '\0') return -1;
    for (; *word != '\0'; word++) {
        if (*word < '0' || *word > '9' || value > 0xFFFF) return -1;
        value = value * 10 + (*word - '0');
    }
    return value;
}

}  // namespace

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    int32_t left = arguments.count == 1 ? decimal(arguments.words[0]) : -1;
    if (left < 0) tool::fail("usage: HOLDMEM paragraphs-left");
    uint16_t psp = machine::dos::data_segment();
    uint16_t top = machine::dos::far_read_word({2, psp});
    int32_t kept = static_cast<int32_t>(top) - psp - left - MEMORY_BLOCK_RECORD;
    if (kept < static_cast<int32_t>(tool::program_paragraphs())) tool::fail("HOLDMEM: not that much memory");
    tool::stay_resident(static_cast<uint16_t>(kept));
}
