// PAINTMEM: fills the free memory above its own 64 KiB with the byte A5h and
// ends, so that the next program DOS loads finds it painted there: what a
// program's stack has reached is then the lowest byte of its stack room that
// no longer holds the paint.
//
// A .COM program owns the largest block, up to the segment that PSP offset 2
// names; its own stack lies at the top of its first 64 KiB, which stays as it
// is.
#include "machine/dos/interrupt.h"
#include "tools/dos/common/tool.h"

namespace {

constexpr uint8_t PAINT = 0xA5;
constexpr uint16_t CHUNK_PARAGRAPHS = 0x100;  // 4 KiB at a time
constexpr uint16_t OWN_PARAGRAPHS = 0x1000;   // the tool's own segment

uint8_t chunk[CHUNK_PARAGRAPHS * 16];

}  // namespace

extern "C" int program_main() {
    for (uint8_t& b : chunk) b = PAINT;
    uint16_t psp = machine::dos::data_segment();
    uint16_t top = machine::dos::far_read_word({2, psp});
    for (uint32_t segment = psp + uint32_t{OWN_PARAGRAPHS}; segment < top; segment += CHUNK_PARAGRAPHS) {
        uint32_t paragraphs = top - segment < CHUNK_PARAGRAPHS ? top - segment : CHUNK_PARAGRAPHS;
        machine::dos::far_move({0, static_cast<uint16_t>(segment)}, machine::dos::far_address_of(chunk),
                               static_cast<uint16_t>(paragraphs * 16));
    }
    return 0;
}
