// The browser's main loop: one key at a time, until the user leaves.
#pragma once

namespace kz {

// Returns when the user quits (Q, or F5 on the first table answered Yes).
void command_loop();

}  // namespace kz
