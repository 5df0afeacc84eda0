// The one key input of kz: the keyboard's keys, the mouse's commands, and
// the demonstration's scripted keys (kz/screen/demo.h) in their place while
// it plays.
#pragma once
#include <cstdint>

namespace kz {

constexpr uint32_t TICKS_PER_DAY = 0x1800B0;  // the BIOS tick count wraps at midnight

// The next key value: a character code, or 0 for an extended key whose scan
// code the next call returns. Shows the block cursor while it waits and hides
// it before it returns.
uint8_t get_key();
// Waits, as get_key does, until a key is there (0, for get_key to take) or
// the mouse gives a command (kz/screen/mouse.h), which it returns; a click
// on a key of keys_line gives that key. The demonstration's keys come
// through get_key alone, which drops what the mouse does while they play.
uint16_t wait_for_command(const char* keys_line);
// Called over and over while get_key waits for a key or a script wait runs.
// It gives the machine the chance to idle: on the emulated PC that is where
// virtual time passes; on the terminal it sleeps instead of spinning.
void idle_hook();

// Ticks from start to now, allowing for the count's reset at midnight.
uint32_t ticks_since(uint32_t start);

}  // namespace kz
