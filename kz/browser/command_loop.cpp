#include "kz/browser/command_loop.h"

namespace kz {

// FIXME: the list screen and its commands come with the browser work.
void command_loop() {}

}  // namespace kz
