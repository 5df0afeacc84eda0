// Memory beyond the program's data segment: blocks of up to 4 GiB - 1 bytes
// that the program never addresses directly, only copies bytes into and out
// of, a piece at a time, through a handle and a 32-bit offset.
//
// A home takes a block from where it has memory: the real PC from DOS's
// allocation services (conventional memory) and, where an XMS driver is
// there, from extended memory; the emulated PC from its conventional memory
// above the program and from an emulated extended-memory pool that a test
// or the terminal sizes. The program sees neither: a block is a block.
#pragma once
#include <cstdint>

namespace machine {

// A block's handle: 1 and up while it is held; 0 is no block.
using FarBlock = uint16_t;
constexpr FarBlock NO_FAR_BLOCK = 0;

// A block of at least bytes (contents undefined), or NO_FAR_BLOCK when no
// memory holds one that large.
FarBlock far_allocate(uint32_t bytes);
// Gives the block back; NO_FAR_BLOCK is ignored.
void far_release(FarBlock block);
// Gives back every block still held. Called on each of the program's ways
// out: DOS frees a program's conventional memory when it ends, but an XMS
// driver keeps extended blocks until they are freed.
void far_release_all();
// The largest block far_allocate could give now, in bytes.
uint32_t far_largest();
// Copies bytes between the data segment and the block at the offset; the
// range must lie inside the block.
void far_read(FarBlock block, uint32_t offset, void* destination, uint16_t bytes);
void far_write(FarBlock block, uint32_t offset, const void* source, uint16_t bytes);

}  // namespace machine
