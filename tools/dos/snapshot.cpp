// SNAPSHOT: "SNAPSHOT D:\NAME.SNP" writes the machine's state as the test
// suite compares it:
//   the screen's rows, the text page and the cursor, as KEYFEED dumps them;
//   1,024 bytes  the interrupt vector table;
//      16 bytes  offset 0 of the segment that the interrupt 17h vector
//                points into (a resident printer filter's signature);
//       2 bytes  the interrupt controller's mask register (port 21h), and 0;
//   then the memory control blocks in chain order, 16 bytes each, the last
//   one with "Z" in its first byte.
#include "machine/dos/interrupt.h"
#include "machine/ports.h"
#include "machine/vectors.h"
#include "tools/dos/common/tool.h"

namespace {

constexpr uint16_t ROW_BYTES = 160;
constexpr uint16_t BIOS_DATA = 0x0040;
constexpr uint16_t MAX_BLOCKS = 64;

// What follows the text page.
struct [[gnu::packed]] Snapshot {
    uint8_t cursor_row;
    uint8_t cursor_column;
    uint16_t cursor_shape;
    machine::FarPtr vectors[256];
    uint8_t printer_segment_start[16];
    uint8_t interrupt_mask;
    uint8_t unused;
    uint8_t blocks[MAX_BLOCKS][16];
};

Snapshot snapshot;

// The BIOS data area's rows byte plus one; 25 where it holds none.
uint8_t screen_rows() {
    uint8_t last_row = machine::dos::far_read_byte({0x84, BIOS_DATA});
    return static_cast<uint8_t>(last_row == 0 ? 25 : last_row + 1);
}

uint16_t text_segment() {
    constexpr uint8_t MONOCHROME_MODE = 7;
    return machine::dos::far_read_byte({0x49, BIOS_DATA}) == MONOCHROME_MODE ? 0xB000 : 0xB800;
}

uint16_t copy_blocks() {
    uint16_t segment = machine::dos::first_memory_block();
    for (uint16_t n = 0; n < MAX_BLOCKS; n++) {
        machine::dos::far_move(machine::dos::far_address_of(snapshot.blocks[n]), {0, segment}, 16);
        if (snapshot.blocks[n][0] != 'M') return static_cast<uint16_t>(n + 1);
        uint16_t paragraphs = static_cast<uint16_t>(snapshot.blocks[n][3] | snapshot.blocks[n][4] << 8);
        segment = static_cast<uint16_t>(segment + paragraphs + 1);
    }
    return MAX_BLOCKS;
}

}  // namespace

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    if (arguments.count != 1) tool::fail("usage: SNAPSHOT D:\\NAME.SNP");
    uint8_t rows = screen_rows();
    snapshot.cursor_row = machine::dos::far_read_byte({0x51, BIOS_DATA});
    snapshot.cursor_column = machine::dos::far_read_byte({0x50, BIOS_DATA});
    snapshot.cursor_shape = machine::dos::far_read_word({0x60, BIOS_DATA});
    for (uint16_t n = 0; n < 256; n++) snapshot.vectors[n] = machine::vector_read(static_cast<uint8_t>(n));
    machine::dos::far_move(machine::dos::far_address_of(snapshot.printer_segment_start),
                           {0, snapshot.vectors[0x17].segment}, 16);
    snapshot.interrupt_mask = machine::port_in(0x21);
    uint16_t blocks = copy_blocks();
    uint16_t bytes = static_cast<uint16_t>(sizeof snapshot - (MAX_BLOCKS - blocks) * 16u);
    uint16_t page_bytes = static_cast<uint16_t>(rows * ROW_BYTES);
    int16_t handle = tool::file_create(arguments.words[0]);
    bool written = handle >= 0 && tool::file_write(handle, &rows, 1) == 1 &&
                   tool::file_write_far(handle, {0, text_segment()}, page_bytes) == static_cast<int16_t>(page_bytes) &&
                   tool::file_write(handle, &snapshot, bytes) == static_cast<int16_t>(bytes);
    if (handle >= 0) tool::file_close(handle);
    if (!written) tool::fail("SNAPSHOT: cannot write");
    return 0;
}
