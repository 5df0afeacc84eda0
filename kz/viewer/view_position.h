// Where the window stands in the viewed file, and the line whose start the
// view knows last, so that the lines after it are found by reading forward
// from there rather than from the index's mark.
#pragma once
#include <cstdint>

namespace kz {

struct ViewPosition {
    uint32_t top_line;          // file line shown on window row 0
    int16_t column_offset;      // columns of every line scrolled off to the left, 0 or more
    uint32_t known_line;        // a line whose start is known; NO_LINE: none
    uint32_t known_start;       // its start, a byte position
    uint8_t handle;             // the viewed file's handle
};

}  // namespace kz
