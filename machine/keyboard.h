// BIOS keyboard services (interrupt 16h). A key word holds the scan code in
// its high byte and the character code in its low byte.
#pragma once
#include <cstdint>

namespace machine {

// The scan code of the key word that a terminal gives for a character typed
// there that the PC's character set has no code for: no PC key has it, and
// its character code is 0, so programs see an extended key of their own.
constexpr uint8_t FOREIGN_CHARACTER_SCAN_CODE = 0xFF;

// Service 00h: waits for a key and takes it out of the buffer.
uint16_t keyboard_read();
// Service 01h: 1 and the waiting key word (left in the buffer), or 0 when none.
int keyboard_peek(uint16_t* key_word);

}  // namespace machine
