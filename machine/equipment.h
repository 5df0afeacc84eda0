// BIOS equipment list (interrupt 11h).
#pragma once
#include <cstdint>

namespace machine {

// The equipment word; bits 4 and 5 hold the initial video mode.
uint16_t equipment_word();

}  // namespace machine
