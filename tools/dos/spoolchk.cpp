// SPOOLCHK: "SPOOLCHK D:\NAME.TXT" checks kz's print spooler on the real PC.
// It installs the spooler, queues a block of 40 bytes, lets BIOS_TICKS timer
// ticks pass, removes the spooler and writes what it saw as one line:
// "pending P error E vector same|moved" (P and E in hex). The handler runs
// from its copy in the data segment: under DOSBox, which has no printer port,
// the status port reads FFh (paper end), so the handler sets the error flag
// and sends nothing.
#include "kz/spooler/spooler.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "runtime/text.h"
#include "tools/dos/common/tool.h"

namespace {

constexpr uint32_t BIOS_TICKS = 4;
const char BLOCK[] = "0123456789012345678901234567890123456789";

void append_hex(char* line, uint16_t value) {
    static const char HEX[] = "0123456789ABCDEF";
    char digits[5];
    for (int i = 0; i < 4; i++) digits[i] = HEX[(value >> (12 - 4 * i)) & 0xF];
    digits[4] = '\0';
    runtime::text_append(line, digits);
}

}  // namespace

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    if (arguments.count != 1) tool::fail("usage: SPOOLCHK D:\\NAME.TXT");
    machine::FarPtr before = machine::dos_get_vector(0x1C);
    kz::install_spooler();
    kz::spool_block(BLOCK, 40);
    uint32_t start = machine::clock_ticks();
    while (machine::clock_ticks() - start < BIOS_TICKS) {
    }
    uint16_t pending = kz::spool_pending();
    uint16_t error = kz::spool_error();
    kz::remove_spooler();
    machine::FarPtr after = machine::dos_get_vector(0x1C);

    char line[64] = "pending ";
    append_hex(line, pending);
    runtime::text_append(line, " error ");
    append_hex(line, error);
    runtime::text_append(line, after.offset == before.offset && after.segment == before.segment ? " vector same"
                                                                                                  : " vector moved");
    if (!tool::write_whole_file(arguments.words[0], line, runtime::text_length(line))) tool::fail("SPOOLCHK: cannot write");
    return 0;
}
