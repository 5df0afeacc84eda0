#include "machine/dos/dosbox.h"

#include "machine/dos/interrupt.h"

namespace machine::dos {

namespace {

constexpr FarPtr BIOS_TEXT{0xE061, 0xF000};
constexpr char DOSBOX_TEXT[] = "DOSBox";

// 0 until the BIOS has been looked at, then 1 (real DOS) or 2 (DOSBox).
uint8_t recognised;

}  // namespace

bool under_dosbox() {
    if (recognised == 0) {
        recognised = 2;
        for (uint16_t i = 0; DOSBOX_TEXT[i] != '\0'; i++) {
            FarPtr at{static_cast<uint16_t>(BIOS_TEXT.offset + i), BIOS_TEXT.segment};
            if (far_read_byte(at) != static_cast<uint8_t>(DOSBOX_TEXT[i])) recognised = 1;
        }
    }
    return recognised == 2;
}

}  // namespace machine::dos
