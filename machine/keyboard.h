// BIOS keyboard services (interrupt 16h). A key word holds the scan code in
// its high byte and the character code in its low byte.
#pragma once
#include <cstdint>

namespace machine {

// Service 00h: waits for a key and takes it out of the buffer.
uint16_t keyboard_read();
// Service 01h: 1 and the waiting key word (left in the buffer), or 0 when none.
int keyboard_peek(uint16_t* key_word);

}  // namespace machine
