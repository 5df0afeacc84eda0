// VECKEEP: "VECKEEP S" keeps the printer vector (interrupt 17h) in the
// vector of interrupt 67h, which nothing uses under DOSBox; "VECKEEP R" puts
// it back, as a program that restores the vectors it found at its start
// would, unhooking whatever hooked the printer service in between.
#include "machine/vectors.h"
#include "tools/dos/common/tool.h"

namespace {

constexpr uint8_t PRINTER_VECTOR = 0x17;
constexpr uint8_t KEPT_VECTOR = 0x67;

}  // namespace

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    bool keep = arguments.count == 1 && arguments.words[0][0] == 'S';
    bool restore = arguments.count == 1 && arguments.words[0][0] == 'R';
    if (!keep && !restore) tool::fail("usage: VECKEEP S, or VECKEEP R");
    if (keep) machine::vector_write(KEPT_VECTOR, machine::vector_read(PRINTER_VECTOR));
    if (restore) machine::vector_write(PRINTER_VECTOR, machine::vector_read(KEPT_VECTOR));
    return 0;
}
