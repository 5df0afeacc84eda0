// ROWS: "ROWS 50", "ROWS 43" or "ROWS 25" sets the VGA text screen of 80
// columns to that many rows through the BIOS, for the programs that run
// after it: the vertical resolution (function 12h, BL = 30h: 400 scan lines,
// or 350 for 43 rows), a mode set to 80 by 25 colour text (function 00h,
// mode 3), and for 43 and 50 rows the 8 by 8 font (function 11h, AL = 12h,
// BL = 0), which leaves the rows less one in the BIOS data area at 0040:0084.
// It prints the rows that byte holds afterwards.
#include "machine/dos/interrupt.h"
#include "runtime/text.h"
#include "tools/dos/common/tool.h"

namespace {

using machine::dos::Registers;

constexpr uint8_t RESOLUTION_350_LINES = 1;
constexpr uint8_t RESOLUTION_400_LINES = 2;

void video(uint16_t ax, uint16_t bx) {
    Registers r;
    r.ax = ax;
    r.bx = bx;
    machine::dos::call_interrupt<0x10>(r);
}

void print_rows() {
    uint8_t rows = static_cast<uint8_t>(machine::dos::far_read_byte({0x0084, 0x0040}) + 1);
    char text[] = "ROWS: 00\r\n";
    text[6] = static_cast<char>('0' + rows / 10);
    text[7] = static_cast<char>('0' + rows % 10);
    tool::print(text);
}

}  // namespace

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    const char* wanted = arguments.count == 1 ? arguments.words[0] : "";
    bool rows_25 = runtime::text_compare(wanted, "25") == 0;
    bool rows_43 = runtime::text_compare(wanted, "43") == 0;
    bool rows_50 = runtime::text_compare(wanted, "50") == 0;
    if (!rows_25 && !rows_43 && !rows_50) tool::fail("usage: ROWS 25|43|50");
    video(static_cast<uint16_t>(0x1200 | (rows_43 ? RESOLUTION_350_LINES : RESOLUTION_400_LINES)), 0x0030);
    video(0x0003, 0);
    if (!rows_25) video(0x1112, 0x0000);
    print_rows();
    return 0;
}
