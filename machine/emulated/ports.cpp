// The interrupt flag of the emulated PC.
//
// Interrupts reach a program here only between its steps (a timer tick while
// it idles), never in the middle of one, so there is nothing for CLI to hold
// off and both calls do nothing.
#include "machine/ports.h"

namespace machine {

void interrupts_off() {}
void interrupts_on() {}

}  // namespace machine
