// Key words as the BIOS keyboard service delivers them for the keys of a US
// keyboard: the scan code in the high byte, the character code in the low.
#pragma once
#include <cstdint>

namespace emulated {

// The key word of the key that types the character c (shifted where c needs
// Shift). A character that no key types, such as one from 80h up, gets scan
// code 0, as when it is typed with Alt and the keypad.
uint16_t key_word_for(char c);

}  // namespace emulated
