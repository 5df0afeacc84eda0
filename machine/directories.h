// DOS's current directory of a drive (interrupt 21h). The file services work
// in the current directory of their drive; these let a program look for a
// file in another directory for a moment, and put the directory back.
#pragma once
#include <cstdint>

namespace machine {

// Bytes a directory's path may take, with its NUL (function 47h).
constexpr uint16_t DIRECTORY_PATH_BYTES = 64;

// Function 47h: the current directory of the drive (0 = the default drive,
// 1 = A) without drive or leading "\" ("" for the root, "UTIL\BIN" below
// it), into a buffer of DIRECTORY_PATH_BYTES. 0, or FFh when the drive does
// not exist.
uint8_t dos_get_directory(uint8_t drive, char* path);
// Function 3Bh: makes the path ("D:\UTIL", "D:\", "\UTIL") the current
// directory of its drive; the default drive stays. 0, or FFh when there is
// no such directory.
uint8_t dos_set_directory(const char* path);

}  // namespace machine
