// Memory helpers for program code, which has no C library.
#pragma once
#include <cstdint>

namespace runtime {

// Copies bytes; the areas may overlap.
void mem_copy(void* destination, const void* source, uint16_t bytes);
// Sets bytes to a value.
void mem_fill(void* destination, uint8_t value, uint16_t bytes);
// Compares bytes as unsigned values: below 0, 0 or above 0.
int mem_compare(const void* a, const void* b, uint16_t bytes);

}  // namespace runtime
