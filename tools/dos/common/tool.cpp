/*
 * Wraps the DOS services the test tools need, nearly all of them through dos_call, which turns the
 * carry flag into a bool; handle_result then makes a handle, a byte count or -1 of it. Output
 * takes one path: print and write_whole_file go through file_write to file_write_far, which issues
 * its own interrupt because it has to change DS. fail and stay_resident end the program and do not
 * return.
 */
#include "tools/dos/common/tool.h"

#include "machine/dos.h"
#include "machine/dos/interrupt.h"
#include "machine/memory.h"
#include "runtime/text.h"

extern "C" {
extern char __bss_end[];
}

namespace tool {

namespace {

using machine::dos::Registers;

// Interrupt 21h with the carry flag as the result: false on failure.
bool dos_call(Registers& r) {
    uint8_t failed;
    // The carry flag is read right after the interrupt, before other code can change it. The
    // "memory" clobber is needed because DOS reads and writes buffers the compiler sees only as
    // offsets in registers.
    asm volatile("int $0x21\n\tsetc %[failed]"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), [failed] "=qm"(failed)
                 :
                 : "cc", "memory");
    return failed == 0;
}

int16_t handle_result(bool ok, const Registers& r) { return ok ? static_cast<int16_t>(r.ax) : -1; }

}  // namespace

Arguments split_tail() {
    auto* tail = static_cast<uint8_t*>(machine::near_pointer(machine::program_frame().command_tail));
    char* text = reinterpret_cast<char*>(tail + 1);
    text[tail[0]] = '\0';
    Arguments arguments{};
    // A blank becomes the NUL of the word before it when the next round skips it. The tail " 3F
    // C:A.TXT" gives two words, at text + 1 and text + 4; they point into the PSP, not to copies.
    for (uint16_t i = 0; text[i] != '\0' && arguments.count < MAX_ARGUMENTS;) {
        while (text[i] == ' ' || text[i] == '\t') text[i++] = '\0';
        // Blanks at the end of the tail must not add an empty word.
        if (text[i] == '\0') break;
        arguments.words[arguments.count++] = text + i;
        while (text[i] != '\0' && text[i] != ' ' && text[i] != '\t') i++;
    }
    return arguments;
}

void print(const char* text) { file_write(1, text, runtime::text_length(text)); }

void fail(const char* text) {
    print(text);
    print("\r\n");
    Registers r;
    r.ax = 0x4C01;
    dos_call(r);
    __builtin_unreachable();
}

uint16_t program_paragraphs() {
    // Rounds up to whole paragraphs: an end at 0x1234 gives 0x1243 / 16 = 0x124. Offsets in a .COM
    // program count from the PSP, so its 256 bytes are included.
    return static_cast<uint16_t>((machine::dos::offset_of(__bss_end) + 15u) / 16u);
}

void stay_resident(uint16_t paragraphs) {
    Registers r;
    r.ax = 0x3100;
    r.dx = paragraphs;
    dos_call(r);
    __builtin_unreachable();
}

// Functions 3Ch (create, CX = 0: no attributes) and 3Dh (open, AL = 0: for
// reading) take the path in DS:DX.
int16_t path_call(uint16_t ax, const char* path) {
    Registers r;
    r.ax = ax;
    r.dx = machine::dos::offset_of(path);
    bool ok = dos_call(r);
    return handle_result(ok, r);
}

int16_t file_create(const char* path) { return path_call(0x3C00, path); }

int16_t file_open(const char* path) { return path_call(0x3D00, path); }

int16_t file_read(int16_t handle, void* buffer, uint16_t bytes) {
    Registers r;
    r.ax = 0x3F00;
    r.bx = static_cast<uint16_t>(handle);
    r.cx = bytes;
    r.dx = machine::dos::offset_of(buffer);
    bool ok = dos_call(r);
    return handle_result(ok, r);
}

int16_t file_write(int16_t handle, const void* buffer, uint16_t bytes) {
    return file_write_far(handle, machine::dos::far_address_of(buffer), bytes);
}

int16_t file_write_far(int16_t handle, machine::FarPtr buffer, uint16_t bytes) {
    // Function 40h takes the buffer in DS:DX.
    uint16_t ax = 0x4000;
    uint8_t failed;
    // DS is restored before the result is stored, since the program's own data is addressed
    // through it. POP leaves the flags alone, so SETC still sees the carry from DOS.
    asm volatile("pushw %%ds\n\tmovw %w[segment], %%ds\n\tint $0x21\n\tpopw %%ds\n\tsetc %[failed]"
                 : "+a"(ax), [failed] "=qm"(failed)
                 : "b"(handle), "c"(bytes), "d"(buffer.offset), [segment] "r"(buffer.segment)
                 : "cc", "memory");
    return failed ? -1 : static_cast<int16_t>(ax);
}

void file_close(int16_t handle) {
    Registers r;
    r.ax = 0x3E00;
    r.bx = static_cast<uint16_t>(handle);
    dos_call(r);
}

bool write_whole_file(const char* path, const void* bytes, uint16_t count) {
    int16_t handle = file_create(path);
    if (handle < 0) return false;
    // DOS reports a full disk as a short count without the carry flag, hence the comparison. Both
    // sides are cast alike: 40000 is -25536 on each.
    bool ok = file_write(handle, bytes, count) == static_cast<int16_t>(count);
    file_close(handle);
    return ok;
}

}  // namespace tool
