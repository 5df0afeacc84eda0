// kz's memory: one data segment of at most 64 KiB with the static data at the
// bottom, a heap growing upward from the end of the static data, and the
// stack growing downward from the top.
//
// Heap blocks carry a 4-byte header: a link and the size of the user area.
// While a block is handed out its link holds the header's own offset (the
// block mark); while it is free the link is the next free block, so the free
// list is a chain in ascending address order in which neighbours are merged
// at once. Allocation is first fit. All offsets are 16-bit, as on the real PC.
//
// The heap never grows into the last STACK_RESERVE bytes below the stack's
// top, whatever depth the stack has when a request comes: the stack keeps the
// room it needs in every home, so that a shortage is always a request that
// fails, never the stack meeting the heap.
#pragma once
#include <cstdint>

namespace kz {

constexpr uint16_t HEAP_GUARD = 128;     // kept between the heap break and the stack
constexpr uint16_t BLOCK_HEADER = 4;     // header in front of every block
constexpr uint16_t STACK_RESERVE = 2500; // stack room below its top that the heap never takes

struct BlockHeader {
    uint16_t link;  // own offset while allocated; next free block (0: none) while free
    uint16_t size;  // bytes in the user area, always even
};
static_assert(sizeof(BlockHeader) == BLOCK_HEADER);

// Running estimate of the memory to be had in one piece; sizes large buffers.
extern uint16_t memory_available;
// Heap break plus HEAP_GUARD: the stack may not come down to it.
extern uint16_t stack_limit;
// STACK_RESERVE below the stack's top: stack_limit never rises above it.
extern uint16_t stack_ceiling;
// Head of the free list (its size is 0).
extern BlockHeader free_list;

// Sets the heap break at the end of the static data and the ceiling below
// the stack's top; called by the start-up.
void start_heap(uint16_t static_end, uint16_t stack_top);
// The start-up reserve: the heap is grown to its ceiling as one free block,
// and memory_available is its size.
void reserve_heap();

// A zero-filled block; shows "*** MEMORY EXHAUSTED ***" and ends the program
// when there is no room, so it never returns null.
void* allocate(uint16_t bytes);
// A block with undefined contents, or null.
void* allocate_raw(uint16_t bytes);
// count × size zero-filled bytes (a 16-bit product), or null.
void* allocate_zeroed(uint16_t count, uint16_t size);
// The largest request that allocate_raw can meet now (from the free list or
// by growing the heap); nothing is taken and memory_available is unchanged.
uint16_t largest_allocation();
// A buffer (contents undefined) of memory_available less slack bytes, or,
// when that cannot be had or would be smaller than slack, of the most that
// can; *size receives its size.
// Null, with nothing taken, when not even minimum bytes can be had. Copy,
// Append and the block put all size their buffers this way.
void* allocate_buffer(uint16_t slack, uint16_t minimum, uint16_t* size);
// Gives a block back; writes "FREE" and ends the program when the pointer is
// not an allocated block.
void release(void* block);
// Gives back the end of an allocated block beyond bytes (made even), when
// that leaves room for a header; the block keeps its place and its start.
void shrink_block(void* block, uint16_t bytes);
// Start of bytes of new heap space below the stack, or 0 when it does not fit.
uint16_t grow_heap(uint32_t bytes);

}  // namespace kz
