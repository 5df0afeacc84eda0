// The one key input of kz, and the demonstration that plays scripted keys
// through it.
#pragma once
#include <cstdint>

namespace kz {

// The next key value: a character code, or 0 for an extended key whose scan
// code the next call returns. Shows the block cursor while it waits.
uint8_t get_key();
// Called over and over while get_key waits.
void idle_hook();

}  // namespace kz
