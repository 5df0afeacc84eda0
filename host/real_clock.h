// The PC's tick count from the real clock: 18.2065 ticks a second since
// local midnight, back to 0 at midnight, as the BIOS counts it.
#pragma once
#include <cstdint>

namespace host {

// A moment of the local day.
struct DayTime {
    uint32_t seconds;      // since local midnight, 0 to 86,399 (86,400 in a leap second)
    uint32_t nanoseconds;  // within the second
};

// Now, in local time.
DayTime local_day_time();
// The tick count at the moment (0 to TICKS_PER_DAY − 1).
uint32_t ticks_at(DayTime t);
// Milliseconds from the moment to the start of the next tick, at least 1.
int milliseconds_to_next_tick(DayTime t);

}  // namespace host
