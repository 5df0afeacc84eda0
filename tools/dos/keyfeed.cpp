// KEYFEED: a resident key feeder. "KEYFEED D:\NAME.KEY" reads a key script
// and stays resident in front of the BIOS keyboard service (interrupt 16h),
// whose services 00h and 01h then deliver the script's keys.
//
// A script is a file of 16-bit words: BIOS key words (scan code high,
// character low), and marks. At a mark the feeder writes the text page, as
// it stands when the program asks for the key after the mark, to
// SCREENnn.DMP (nn from 01) in the script's folder; a data mark also writes
// the caller's data segment, 64 KiB, to DATAnn.DMP. A dump is the number of
// the screen's rows (the BIOS data area's rows byte plus one: 25, 43, 50),
// the text page of 80 columns by those rows, then the cursor's row and
// column and the cursor shape (start line high, end line low) as a
// little-endian word. A change mark writes a file anew, as another program
// would between two keys: the file named in CHANGE.NAM in the script's
// folder gets the bytes of CHANGE.DAT there (up to 1 KiB).
//
// Marks wait while DOS itself asks (its busy flag is set), so that no file is
// written from inside DOS. Once the script is used up, and for every other
// service, the BIOS answers.
#include "machine/dos/interrupt.h"
#include "runtime/text.h"
#include "tools/dos/common/tool.h"

namespace {

constexpr uint16_t MARK = 0xFFFF;
constexpr uint16_t DATA_MARK = 0xFFFE;
constexpr uint16_t CHANGE_MARK = 0xFFFD;
constexpr uint16_t SCRIPT_WORDS = 4096;
constexpr uint16_t ROW_BYTES = 160;
constexpr uint16_t BIOS_DATA = 0x0040;

uint16_t script[SCRIPT_WORDS];
uint16_t script_length;
uint16_t next_word;
uint16_t dumps_written;
machine::FarPtr dos_busy_flag;
// The script's folder and the name written into it.
char dump_path[80];
uint16_t dump_name_at;
uint8_t cursor[4];
// What a change mark writes, and where.
char change_target[80];
uint8_t change_bytes[1024];

void name_dump(const char* stem) {
    char* name = dump_path + dump_name_at;
    runtime::text_copy(name, stem);
    uint16_t n = runtime::text_length(name);
    name[n++] = static_cast<char>('0' + dumps_written / 10);
    name[n++] = static_cast<char>('0' + dumps_written % 10);
    runtime::text_copy(name + n, ".DMP");
}

// The BIOS data area's rows byte plus one; 25 where it holds none.
uint8_t screen_rows() {
    uint8_t last_row = machine::dos::far_read_byte({0x84, BIOS_DATA});
    return static_cast<uint8_t>(last_row == 0 ? 25 : last_row + 1);
}

uint16_t text_segment() {
    constexpr uint8_t MONOCHROME_MODE = 7;
    return machine::dos::far_read_byte({0x49, BIOS_DATA}) == MONOCHROME_MODE ? 0xB000 : 0xB800;
}

// Function 02h or 01h of a mouse driver, where one is there.
void mouse_cursor(uint16_t function) {
    constexpr uint16_t MOUSE_VECTOR = 0x33 * 4;
    if (machine::dos::far_read_word({MOUSE_VECTOR, 0}) == 0 && machine::dos::far_read_word({MOUSE_VECTOR + 2, 0}) == 0) {
        return;
    }
    machine::dos::Registers r;
    r.ax = function;
    machine::dos::call_interrupt<0x33>(r);
}

// The page goes to the file straight from video memory, with a mouse
// driver's cursor hidden meanwhile, so that the page is the program's.
void write_screen_dump() {
    mouse_cursor(0x0002);
    uint8_t rows = screen_rows();
    cursor[0] = machine::dos::far_read_byte({0x51, BIOS_DATA});          // row of page 0
    cursor[1] = machine::dos::far_read_byte({0x50, BIOS_DATA});          // column
    uint16_t shape = machine::dos::far_read_word({0x60, BIOS_DATA});     // end line low, start high
    cursor[2] = static_cast<uint8_t>(shape);
    cursor[3] = static_cast<uint8_t>(shape >> 8);
    name_dump("SCREEN");
    int16_t handle = tool::file_create(dump_path);
    if (handle >= 0) {
        tool::file_write(handle, &rows, 1);
        tool::file_write_far(handle, {0, text_segment()}, static_cast<uint16_t>(rows * ROW_BYTES));
        tool::file_write(handle, cursor, sizeof cursor);
        tool::file_close(handle);
    }
    mouse_cursor(0x0001);
}

void write_data_dump(uint16_t segment) {
    name_dump("DATA");
    int16_t handle = tool::file_create(dump_path);
    if (handle < 0) return;
    tool::file_write_far(handle, {0x0000, segment}, 0x8000);
    tool::file_write_far(handle, {0x8000, segment}, 0x8000);
    tool::file_close(handle);
}

// Reads the file of that name in the script's folder: the bytes read, or -1.
int16_t read_beside_script(const char* name, void* buffer, uint16_t capacity) {
    runtime::text_copy(dump_path + dump_name_at, name);
    int16_t handle = tool::file_open(dump_path);
    if (handle < 0) return -1;
    int16_t bytes = tool::file_read(handle, buffer, capacity);
    tool::file_close(handle);
    return bytes;
}

void change_file() {
    int16_t length = read_beside_script("CHANGE.NAM", change_target, sizeof change_target - 1);
    int16_t bytes = read_beside_script("CHANGE.DAT", change_bytes, sizeof change_bytes);
    if (length <= 0 || bytes < 0) return;
    change_target[length] = '\0';
    tool::write_whole_file(change_target, change_bytes, static_cast<uint16_t>(bytes));
}

bool dos_busy() { return machine::dos::far_read_byte(dos_busy_flag) != 0; }

bool at_mark() { return next_word < script_length && script[next_word] >= CHANGE_MARK; }

}  // namespace

extern "C" bool tool_interrupt(tool::InterruptFrame* frame) {
    uint8_t service = tool::ah_of(*frame);
    if (service > 0x01) return true;
    if (at_mark() && dos_busy()) return true;
    while (at_mark()) {
        uint16_t mark = script[next_word++];
        if (mark == CHANGE_MARK) {
            change_file();
            continue;
        }
        dumps_written++;
        write_screen_dump();
        if (mark == DATA_MARK) write_data_dump(frame->ds);
    }
    if (next_word >= script_length) return true;
    uint16_t key = script[next_word];
    tool::set_ax(*frame, key);
    if (service == 0x00) {
        next_word++;
    } else {
        frame->flags &= static_cast<uint16_t>(~tool::ZERO_FLAG);
    }
    return false;
}

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    if (arguments.count != 1) tool::fail("usage: KEYFEED D:\\NAME.KEY");
    const char* path = arguments.words[0];
    int16_t handle = tool::file_open(path);
    if (handle < 0) tool::fail("KEYFEED: the script cannot be opened");
    int16_t bytes = tool::file_read(handle, script, sizeof script);
    tool::file_close(handle);
    if (bytes < 0) tool::fail("KEYFEED: the script cannot be read");
    script_length = static_cast<uint16_t>(bytes / 2);

    runtime::text_copy(dump_path, path);
    for (uint16_t i = 0; dump_path[i] != '\0'; i++) {
        if (dump_path[i] == '\\' || dump_path[i] == ':') dump_name_at = static_cast<uint16_t>(i + 1);
    }

    // Function 34h: the address of DOS's busy flag, in ES:BX.
    uint16_t segment, offset;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w1\n\tpopw %%es"
                 : "=b"(offset), "=r"(segment)
                 : "a"(0x3400)
                 : "cc", "memory");
    dos_busy_flag = {offset, segment};

    tool::hook_interrupt(0x16);
    tool::stay_resident(tool::program_paragraphs());
}
