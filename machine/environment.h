// The program's environment (the strings DOS passes in the segment named at
// offset 2Ch of the program segment prefix).
#pragma once
#include <cstdint>

namespace machine {

// Copies the value of the variable (exact name, as DOS keeps it) into value,
// cut to capacity − 1 characters and NUL-terminated; returns the value's whole
// length (so a caller can tell it was cut), or -1 when the variable is not set.
int16_t environment_read(const char* name, char* value, uint16_t capacity);

// The program's own file as DOS 3 and later name it after the environment's
// strings ("D:\UTIL\KZ.EXE"): copied into path, cut to capacity − 1
// characters and NUL-terminated; returns its whole length, or -1 when DOS
// named none.
int16_t program_path(char* path, uint16_t capacity);

}  // namespace machine
