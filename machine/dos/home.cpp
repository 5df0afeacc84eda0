// The real PC shows the program on its own screen.
#include "machine/home.h"

namespace machine {

bool shown_in_terminal() { return false; }

int16_t terminal_character_byte(uint32_t) { return -1; }

}  // namespace machine
