// MOUSECHK: how a program left the mouse driver, told by what the driver
// draws. It prints "NO DRIVER" when interrupt 33h is empty. Otherwise it
// writes a known attribute into a cell and moves the pointer there
// (function 04h): a driver whose cursor shows draws it over the cell.
// "SHOWN" is a cursor on the screen; where none is, one show (function 01h)
// tells the rest: "HIDDEN" when it brings the cursor, so that the show
// counter stood at -1 as a reset leaves it, "HIDDEN MORE" when the counter
// was lower. Writing the cell first keeps a cursor that the program drew
// over from reading as hidden. The driver is reset afterwards.
#include "machine/dos/interrupt.h"
#include "machine/vectors.h"
#include "tools/dos/common/tool.h"

namespace {

using machine::dos::Registers;

constexpr uint16_t BIOS_DATA = 0x0040;
constexpr uint8_t MONOCHROME_MODE = 7;
constexpr uint16_t CELL_PIXELS = 8;
constexpr uint16_t ROW_CELLS = 80;
constexpr uint16_t KNOWN_CELL = 'X' | 0x1E00;  // yellow on blue: no cursor's look
constexpr uint16_t TRY_ROW = 5, TRY_COLUMN = 5;
constexpr uint16_t AWAY_ROW = 6, AWAY_COLUMN = 9;

void mouse(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
    Registers r;
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    machine::dos::call_interrupt<0x33>(r);
}

void move_pointer(uint16_t row, uint16_t column) {
    mouse(0x0004, static_cast<uint16_t>(column * CELL_PIXELS), static_cast<uint16_t>(row * CELL_PIXELS));
}

machine::FarPtr try_cell() {
    uint16_t segment = machine::dos::far_read_byte({0x49, BIOS_DATA}) == MONOCHROME_MODE ? 0xB000 : 0xB800;
    return {static_cast<uint16_t>((TRY_ROW * ROW_CELLS + TRY_COLUMN) * 2), segment};
}

// Whether the driver drew its cursor over the known cell when the pointer
// came to it.
bool drawn_over_known_cell() {
    move_pointer(AWAY_ROW, AWAY_COLUMN);
    machine::dos::far_write_word(try_cell(), KNOWN_CELL);
    move_pointer(TRY_ROW, TRY_COLUMN);
    return machine::dos::far_read_word(try_cell()) != KNOWN_CELL;
}

}  // namespace

extern "C" int program_main() {
    if (machine::is_null(machine::vector_read(0x33))) {
        tool::print("NO DRIVER\r\n");
        return 0;
    }
    if (drawn_over_known_cell()) {
        tool::print("SHOWN\r\n");
    } else {
        mouse(0x0001);
        tool::print(drawn_over_known_cell() ? "HIDDEN\r\n" : "HIDDEN MORE\r\n");
    }
    mouse(0x0000);
    return 0;
}
