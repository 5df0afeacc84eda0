// Search: S asks for a key and searches forward from the line after the top
// line; F1 and F2 search forward and backward again for the same key. A
// found line comes to the top of the window with the key flashed bright.
#pragma once
#include <cstdint>

namespace kz {

constexpr uint16_t SEARCH_KEY_BYTES = 80;  // up to 79 characters and the NUL
constexpr int16_t SEARCH_FORWARD = 1;
constexpr int16_t SEARCH_BACKWARD = -1;

extern char search_key[SEARCH_KEY_BYTES];  // empty at every entry into the viewer

// No key, at every entry into the viewer.
void reset_search();
// The S command: asks for the key and searches forward.
void search_command();
// Searches in the direction for search_key and moves the view to it.
void search_view(int16_t direction);

}  // namespace kz
