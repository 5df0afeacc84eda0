// BIOS time of day (interrupt 1Ah) and idling.
#pragma once
#include <cstdint>

namespace machine {

// Service 00h: timer ticks since midnight (about 18.2 a second); the midnight
// flag is dropped.
uint32_t clock_ticks();

// Called while the program waits for a key or a tick with nothing else to do.
// The real PC returns at once; the emulated PC lets time pass (a virtual tick
// in tests, a short sleep in the terminal).
void idle();

}  // namespace machine
