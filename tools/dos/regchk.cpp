// REGCHK: "REGCHK D:\NAME.TXT" calls the printer service (interrupt 17h) as
// a 386 program would, with every register and flag set to a pattern, the
// high halves of the 32-bit registers and of ESP included, through a command
// opened, status and initialise requests in its middle, a request for
// printer 1, its end and an aborted command. It writes one line per register
// that came back other than as it went in (AH aside, which holds the status;
// a line for AH when the status is not the one expected), and nothing when
// all came back whole.
#include "tools/dos/common/tool.h"

// EAX EBX ECX EDX ESI EDI EBP ESP, then DS ES FS GS and the flags, as
// regchk_call reaches them.
struct [[gnu::packed]] Registers {
    uint32_t r[8];
    uint16_t w[5];
};
enum { EAX, EBX, ECX, EDX, ESI, EDI, EBP, ESP };
enum { DS, ES, FS, GS, FLAGS };

struct [[gnu::packed]] Call {
    Registers in;
    Registers out;
};
static_assert(sizeof(Registers) == 42);

// What regchk_call loads and what it finds after the call.
extern "C" Call regchk_record;
Call regchk_record;

namespace {

constexpr uint16_t ALL_FLAGS = 0x0ED7;  // OF DF IF SF ZF AF PF CF and bit 1
constexpr uint16_t NO_FLAGS = 0x0202;   // IF and bit 1
constexpr uint16_t INTERRUPTS_OFF = 0x0CD7;

struct Case {
    uint8_t function;
    uint8_t character;
    uint16_t printer;
    uint16_t flags;
    uint8_t status;  // the AH expected back
};

// PRNCAP answers 90h to every request; the filter 10h for a byte it keeps.
constexpr Case CASES[] = {
    {0x00, 'A', 0, ALL_FLAGS, 0x90},     {0x00, '[', 0, NO_FLAGS, 0x10},
    {0x02, 0, 0, INTERRUPTS_OFF, 0x90},  {0x01, 0, 0, ALL_FLAGS, 0x90},
    {0x00, 'E', 1, NO_FLAGS, 0x90},      {0x00, 'E', 0, INTERRUPTS_OFF, 0x10},
    {0x00, ']', 0, ALL_FLAGS, 0x90},     {0x00, '[', 0, ALL_FLAGS, 0x10},
    {0x00, 'Z', 0, INTERRUPTS_OFF, 0x90},
};

char line[64];

}  // namespace

// Loads every register from regchk_record.in, calls interrupt 17h, and stores every
// register into regchk_record.out; the program's own registers come back after.
asm(R"(
    .section .text.regchk_call, "ax"
    .globl regchk_call
regchk_call:
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movl %esp, regchk_saved_esp
    movl $regchk_record, %eax
    movw 34(%eax), %es
    movw 36(%eax), %fs
    movw 38(%eax), %gs
    movl 4(%eax), %ebx
    movl 8(%eax), %ecx
    movl 12(%eax), %edx
    movl 16(%eax), %esi
    movl 20(%eax), %edi
    movl 24(%eax), %ebp
    pushw 32(%eax)
    pushw 40(%eax)
    movl regchk_record + 28, %eax
    movw %sp, %ax
    movl %eax, %esp
    movl regchk_record, %eax
    popfw
    popw %ds
    int $0x17
    pushfw
    pushw %ds
    pushw %cs
    popw %ds
    movl %eax, regchk_record + 42
    movl %ebx, regchk_record + 46
    movl %ecx, regchk_record + 50
    movl %edx, regchk_record + 54
    movl %esi, regchk_record + 58
    movl %edi, regchk_record + 62
    movl %ebp, regchk_record + 66
    popw regchk_record + 42 + 32
    popw regchk_record + 42 + 40
    movl %esp, regchk_record + 42 + 28
    movw %es, regchk_record + 42 + 34
    movw %fs, regchk_record + 42 + 36
    movw %gs, regchk_record + 42 + 38
    movl regchk_saved_esp, %esp
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    retl

    .section .bss.regchk_call, "aw", @nobits
regchk_saved_esp:
    .skip 4
)");

extern "C" void regchk_call();

namespace {

const char* const NAMES[] = {"EAX", "EBX", "ECX", "EDX", "ESI", "EDI", "EBP", "ESP"};
const char* const SEGMENT_NAMES[] = {"DS", "ES", "FS", "GS", "FLAGS"};

char* put_text(char* at, const char* text) {
    while (*text != '\0') *at++ = *text++;
    return at;
}

char* put_hex(char* at, uint32_t value, int digits) {
    for (int i = digits - 1; i >= 0; i--) *at++ = "0123456789ABCDEF"[(value >> (i * 4)) & 0xF];
    return at;
}

uint16_t report_length;
char report[2048];

void report_line(uint16_t number, const char* name, uint32_t in, uint32_t out, int digits) {
    char* at = put_text(line, "case ");
    at = put_hex(at, number, 1);
    at = put_text(at, ": ");
    at = put_text(at, name);
    at = put_text(at, " ");
    at = put_hex(at, in, digits);
    at = put_text(at, " came back ");
    at = put_hex(at, out, digits);
    at = put_text(at, "\r\n");
    for (char* c = line; c != at && report_length < sizeof report; c++) report[report_length++] = *c;
}

}  // namespace

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    if (arguments.count != 1) tool::fail("usage: REGCHK D:\\NAME.TXT");
    uint16_t own_segment;
    asm("movw %%ds, %0" : "=r"(own_segment));
    uint16_t number = 0;
    for (const Case& c : CASES) {
        Registers& in = regchk_record.in;
        const Registers& out = regchk_record.out;
        uint32_t pattern = 0x01010101u * (number + 1);
        in.r[EAX] = 0xA5A50000u | static_cast<uint32_t>(c.function) << 8 | c.character;
        in.r[EBX] = 0xB0B0B0B0u ^ pattern;
        in.r[ECX] = 0xC0C0C0C0u ^ pattern;
        in.r[EDX] = 0xD0D00000u | c.printer;
        in.r[ESI] = 0x5151E5E5u ^ pattern;
        in.r[EDI] = 0xD1D1D1D1u ^ pattern;
        in.r[EBP] = 0xBEBEBEBEu ^ pattern;
        in.r[ESP] = 0x5A5A0000u;  // the high half; the low half is the program's SP
        in.w[DS] = own_segment;
        in.w[ES] = static_cast<uint16_t>(0x1234 + number);
        in.w[FS] = static_cast<uint16_t>(0x2345 + number);
        in.w[GS] = static_cast<uint16_t>(0x3456 + number);
        in.w[FLAGS] = c.flags;
        regchk_call();
        uint32_t expected_eax = (in.r[EAX] & 0xFFFF00FFu) | static_cast<uint32_t>(c.status) << 8;
        if (out.r[EAX] != expected_eax) report_line(number, NAMES[EAX], expected_eax, out.r[EAX], 8);
        for (uint16_t r = EBX; r < ESP; r++) {
            if (out.r[r] != in.r[r]) report_line(number, NAMES[r], in.r[r], out.r[r], 8);
        }
        if ((out.r[ESP] & 0xFFFF0000u) != in.r[ESP]) {
            report_line(number, NAMES[ESP], in.r[ESP], out.r[ESP] & 0xFFFF0000u, 8);
        }
        for (uint16_t w = DS; w <= FLAGS; w++) {
            if (out.w[w] != in.w[w]) report_line(number, SEGMENT_NAMES[w], in.w[w], out.w[w], 4);
        }
        number++;
    }
    if (!tool::write_whole_file(arguments.words[0], report, report_length)) tool::fail("REGCHK: cannot write");
    return 0;
}
