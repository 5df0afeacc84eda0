// Buffered file handles over the DOS file-control-block services: a file is
// opened for reading by its name (an optional drive letter and colon and an
// 8.3 name), then read byte by byte or in runs, and sought anywhere.
//
// A handle is a small number from 1 to FILE_HANDLES; 0 is never a handle, so
// 0 can mean "no file". Each open handle keeps its control block here and
// reads through a buffer that its caller owns. Transfers go through the DOS
// transfer area, so a buffer (and any destination read into directly) lies
// in the program's data segment: on the heap, not on the stack.
#pragma once
#include <cstdint>

#include "machine/files.h"

namespace runtime {

constexpr int16_t FILE_HANDLES = 4;

// Opens an existing file for reading through the caller's buffer of
// buffer_bytes (at least 1): the handle, or 0 when the name is unusable
// (runtime/file_name.h), the file does not exist, the name opens a device
// (opened_device) or no handle is free.
int16_t file_open(const char* name, uint8_t* buffer, uint16_t buffer_bytes);
// The same for a file named by a control block's drive, name and extension
// bytes as they stand (a listed entry's own bytes): 0 when the file does not
// exist, the name opens a device or no handle is free.
int16_t file_open_block(const machine::FileControlBlock& block, uint8_t* buffer, uint16_t buffer_bytes);
// Reads up to bytes from the current position into destination; returns the
// number read, 0 at the end of the file. A run of at least the buffer's size
// goes straight into destination.
uint16_t file_read(int16_t handle, void* destination, uint16_t bytes);
// Reads up to bytes from position straight into destination (in the data
// segment), past the handle's buffer, which keeps what it holds; the current
// position stays. Returns the number read.
uint16_t file_read_at(int16_t handle, uint32_t position, void* destination, uint16_t bytes);
// Whether the open file is as it was when it was opened: its state
// (machine::dos_file_state: size, date and time, and on the emulated PC the
// host file and its last change) is the same. False when that cannot be told.
bool file_unchanged(int16_t handle);
// The next byte (0 to 255), or -1 at the end of the file.
int16_t file_read_byte(int16_t handle);
// Moves the current position; a position past the end reads nothing.
void file_seek(int16_t handle, uint32_t position);
uint32_t file_position(int16_t handle);
uint32_t file_size(int16_t handle);
// Closes the file and frees the handle; the buffer stays the caller's.
void file_close(int16_t handle);

}  // namespace runtime
