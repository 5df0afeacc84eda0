// Plain types shared by the machine services.
#pragma once
#include <cstdint>

namespace machine {

// A real-mode far address as the interrupt vector table holds it.
struct FarPtr {
    uint16_t offset;   // offset within the segment
    uint16_t segment;  // paragraph number
};
static_assert(sizeof(FarPtr) == 4);

inline bool is_null(FarPtr p) { return p.offset == 0 && p.segment == 0; }

}  // namespace machine
