// Where the window stands in the viewed file, and the index cursor that
// every lookup of a line starts from.
#pragma once
#include <cstdint>

namespace kz {

struct IndexNode;

struct ViewPosition {
    int16_t top_line;           // file line shown on window row 0
    int16_t column_offset;      // columns of every line scrolled off to the left, 0 or more
    IndexNode* current_node;    // the node used last
    int16_t node_first_line;    // number of that node's first line
    uint8_t handle;             // the viewed file's handle
};

}  // namespace kz
