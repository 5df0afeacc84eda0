// The real PC shows the program on its own screen.
#include "machine/home.h"

namespace machine {

bool shown_in_terminal() { return false; }

}  // namespace machine
