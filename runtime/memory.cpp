#include "runtime/memory.h"

namespace runtime {

// The viewer calls it for every byte of a line, so it has no stack check of
// its own (kz/core/stack_check.cpp).
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void mem_copy(void* destination, const void* source, uint16_t bytes) {
    auto* to = static_cast<uint8_t*>(destination);
    auto* from = static_cast<const uint8_t*>(source);
    if (to == from || bytes == 0) return;
    if (to < from) {
        for (uint16_t i = 0; i < bytes; i++) to[i] = from[i];
    } else {
        for (uint16_t i = bytes; i > 0; i--) to[i - 1] = from[i - 1];
    }
}

// The viewer calls it for every byte of a line, so it has no stack check of
// its own (kz/core/stack_check.cpp). The compiler's own clear, memset, does
// the work: on the real PC a string instruction four bytes a step
// (machine/dos/libc.cpp), where a loop of bytes made the clear of the heap
// at start-up most of kz's start.
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void mem_fill(void* destination, uint8_t value, uint16_t bytes) {
    __builtin_memset(destination, value, bytes);
}

int mem_compare(const void* a, const void* b, uint16_t bytes) {
    auto* x = static_cast<const uint8_t*>(a);
    auto* y = static_cast<const uint8_t*>(b);
    for (uint16_t i = 0; i < bytes; i++) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace runtime
