// kz_fast_clock: build/bin/kz with a clock that runs CLOCK_SPEED times as
// fast as the real one, so that a wait timed by kz's clock (the printer's
// time-out) passes in a fraction of its real length. kz itself always runs
// on the real clock.
#include "host/images.h"
#include "host/terminal/terminal_run.h"

namespace {

constexpr uint32_t CLOCK_SPEED = 5;

}  // namespace

int main(int argc, char** argv) { host::run_in_terminal(host::kz_image(), argc, argv, CLOCK_SPEED); }
