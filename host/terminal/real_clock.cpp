#include "host/terminal/real_clock.h"

#include <ctime>

#include "machine/emulated/pc.h"

namespace host {

namespace {

// The PC's timer runs at 1,193,180 / 65,536 Hz, which is 18.2065 ticks a
// second to the accuracy the BIOS day of 1,573,040 ticks has.
constexpr uint64_t TICKS_PER_10000_SECONDS = 182065;
constexpr uint64_t NANOSECONDS = 1000000000;
constexpr uint64_t DAY_NANOSECONDS = 86400 * NANOSECONDS;

uint64_t nanoseconds_of_day(DayTime t) { return t.seconds * NANOSECONDS + t.nanoseconds; }

}  // namespace

// The conversion to local time is done once a second: kz reads the clock
// several times at every idle, and the time zone's rules cost far more
// than the clock.
DayTime local_day_time() {
    static time_t converted_second = -1;
    static uint32_t seconds_of_day = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != converted_second) {
        tm local{};
        localtime_r(&now.tv_sec, &local);
        seconds_of_day = static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
        converted_second = now.tv_sec;
    }
    return {seconds_of_day, static_cast<uint32_t>(now.tv_nsec)};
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

DayClock::DayClock(uint32_t speed) : speed_(speed), start_nanoseconds_(nanoseconds_of_day(local_day_time())) {}

// At speed 1 the start drops out and the real moment comes back as it is.
DayTime DayClock::now() const {
    DayTime real = local_day_time();
    if (speed_ == 1) return real;
    uint64_t passed = (nanoseconds_of_day(real) + DAY_NANOSECONDS - start_nanoseconds_) % DAY_NANOSECONDS;
    uint64_t moment = (start_nanoseconds_ + passed * speed_) % DAY_NANOSECONDS;
    return {static_cast<uint32_t>(moment / NANOSECONDS), static_cast<uint32_t>(moment % NANOSECONDS)};
}

int DayClock::milliseconds_to_next_tick() const {
    int ms = host::milliseconds_to_next_tick(now());
    return ms / static_cast<int>(speed_) < 1 ? 1 : ms / static_cast<int>(speed_);
}

}  // namespace host
