// kz_fast_clock: build/bin/kz with a clock that runs TOUR_CLOCK_SPEED times
// as fast as the real one, so that a session timed by kz's own ticks (the
// demonstration's waits) plays in a fraction of its real length. kz itself
// always runs on the real clock.
#include "host/images.h"
#include "host/terminal_run.h"

namespace {

constexpr uint32_t TOUR_CLOCK_SPEED = 5;

}  // namespace

int main(int argc, char** argv) { host::run_in_terminal(host::kz_image(), argc, argv, TOUR_CLOCK_SPEED); }
