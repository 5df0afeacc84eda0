// The PC's tick count from the real clock: 18.2065 ticks a second since
// local midnight, back to 0 at midnight, as the BIOS counts it.
#pragma once
#include <cstdint>

namespace emulated {
class EmulatedPc;
}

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

// Where the terminal's PC takes its time from while it idles: the day's
// clock, or a test's own.
class TickSource {
public:
    virtual ~TickSource() = default;
    // The tick count the PC is to have reached at this idle; asked after
    // the screen has been shown.
    virtual uint32_t ticks_due(const emulated::EmulatedPc& pc) = 0;
    // Real milliseconds to wait for a key once the PC has reached the
    // count due, at least 1.
    virtual int milliseconds_to_next_tick() const = 0;
};

// The day as the terminal's PC sees it: the real one, or for a test one that
// runs `speed` times as fast from the moment the clock was made, so that a
// session played on the clock takes a fraction of its real length.
class DayClock : public TickSource {
public:
    explicit DayClock(uint32_t speed = 1);
    // The moment, in local time at speed 1.
    DayTime now() const;
    uint32_t ticks_due(const emulated::EmulatedPc&) override { return ticks_at(now()); }
    // Real milliseconds until the next tick of this clock, at least 1.
    int milliseconds_to_next_tick() const override;

private:
    uint32_t speed_;
    uint64_t start_nanoseconds_;  // of the day, when the clock was made
};

}  // namespace host
