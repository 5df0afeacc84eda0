#include "host/real_clock.h"

#include <ctime>

#include "machine/emulated/pc.h"

namespace host {

namespace {

// The PC's timer runs at 1,193,180 / 65,536 Hz, which is 18.2065 ticks a
// second to the accuracy the BIOS day of 1,573,040 ticks has.
constexpr uint64_t TICKS_PER_10000_SECONDS = 182065;
constexpr uint64_t NANOSECONDS = 1000000000;

uint64_t nanoseconds_of_day(DayTime t) { return t.seconds * NANOSECONDS + t.nanoseconds; }

}  // namespace

DayTime local_day_time() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec),
            static_cast<uint32_t>(now.tv_nsec)};
}

uint32_t ticks_at(DayTime t) {
    uint64_t ticks = nanoseconds_of_day(t) * TICKS_PER_10000_SECONDS / (10000 * NANOSECONDS);
    return static_cast<uint32_t>(ticks % emulated::TICKS_PER_DAY);
}

int milliseconds_to_next_tick(DayTime t) {
    uint64_t next = ticks_at(t) + 1;
    // The first nanosecond of the next tick, rounded up.
    uint64_t starts = (next * 10000 * NANOSECONDS + TICKS_PER_10000_SECONDS - 1) / TICKS_PER_10000_SECONDS;
    uint64_t now = nanoseconds_of_day(t);
    uint64_t wait = starts > now ? starts - now : 0;
    int ms = static_cast<int>((wait + 999999) / 1000000);
    return ms < 1 ? 1 : ms;
}

}  // namespace host
