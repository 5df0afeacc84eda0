#include "runtime/memory.h"

namespace runtime {

// Both go to the memory routines that every freestanding home gives the
// compiler (on the real PC, string instructions in machine/dos/libc.cpp):
// there a byte loop costs several instructions a byte, which under DOSBox
// made clearing the heap at start-up most of kz's start. The viewer calls
// them for every byte of a line, so they have no stack check of their own
// (kz/core/stack_check.cpp).
[[gnu::no_instrument_function]] void mem_copy(void* destination, const void* source, uint16_t bytes) {
    __builtin_memmove(destination, source, bytes);
}

[[gnu::no_instrument_function]] void mem_fill(void* destination, uint8_t value, uint16_t bytes) {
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
