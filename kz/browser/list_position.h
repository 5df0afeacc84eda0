// The browser's screen rows and its position in the list.
#pragma once
#include <cstdint>

namespace kz {

constexpr int16_t list_top_row = 3;  // first row of the list window
// Rows of the list window: every row between the header and the status
// row, 21 on a screen of 25.
int16_t list_rows();

// Which entry is on the first list row and which row is selected; the
// selected entry is entry_at(top + row).
struct ListPosition {
    int32_t top;  // index of the entry on the first list row
    int16_t row;  // selected window row, 0 to list_rows() - 1
};

}  // namespace kz
