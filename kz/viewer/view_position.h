// Where the window stands in the viewed file, and the index cursor that
// every lookup of a line starts from: a node, and a line in it whose start
// is known, so that the lines after it are found without decoding the node's
// lengths from its start again.
#pragma once
#include <cstdint>

namespace kz {

struct IndexNode;

struct ViewPosition {
    int16_t top_line;           // file line shown on window row 0
    int16_t column_offset;      // columns of every line scrolled off to the left, 0 or more
    IndexNode* current_node;    // the node used last
    int16_t node_first_line;    // number of that node's first line
    int16_t known_line;         // a line of that node, from its first to one past its last
    uint16_t known_code;        // offset in the node's lengths of known_line's length code
    uint32_t known_start;       // known_line's start, block × S + offset
    uint8_t handle;             // the viewed file's handle
};

}  // namespace kz
