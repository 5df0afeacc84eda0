// kz's free list as the tests read it: the free blocks in chain order.
#pragma once
#include <cstdint>
#include <vector>

#include "kz/core/heap.h"
#include "machine/memory.h"

namespace units {

struct FreeBlock {
    uint16_t offset;  // of the header
    uint16_t size;
    bool operator==(const FreeBlock&) const = default;
};

inline std::vector<FreeBlock> free_blocks() {
    std::vector<FreeBlock> blocks;
    for (uint16_t o = kz::free_list.link; o != 0;) {
        auto* h = static_cast<kz::BlockHeader*>(machine::near_pointer(o));
        blocks.push_back({o, h->size});
        o = h->link;
    }
    return blocks;
}

}  // namespace units
