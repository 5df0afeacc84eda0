#include "kz/core/heap.h"

#include "kz/screen/prompts.h"
#include "kz/core/stops.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "runtime/memory.h"

namespace kz {

uint16_t memory_available;
uint16_t stack_limit;
uint16_t stack_ceiling;
BlockHeader free_list;

namespace {

const char MEMORY_EXHAUSTED[] = "*** MEMORY EXHAUSTED ***";
const char MEMORY_EXHAUSTED_CONSOLE[] = "*** MEMORY EXHAUSTED ***$";

BlockHeader* header_at(uint16_t offset) { return static_cast<BlockHeader*>(machine::near_pointer(offset)); }

void* user_area(uint16_t header_offset) { return machine::near_pointer(header_offset + BLOCK_HEADER); }

// The estimate never falls below 0: a failed request larger than it would
// otherwise wrap it round to a large figure.
void lower_memory_available(uint32_t bytes) {
    memory_available = bytes >= memory_available ? 0 : static_cast<uint16_t>(memory_available - bytes);
}

// The highest stack_limit that growing may reach: the ceiling, and in any
// case below the stack position of the moment.
uint32_t growth_bound() {
    uint16_t sp = machine::stack_pointer();
    uint32_t below_stack = sp == 0 ? 0 : sp - 1u;
    return below_stack < stack_ceiling ? below_stack : stack_ceiling;
}

// The heap break: where the heap's last block ends.
uint16_t heap_break() { return static_cast<uint16_t>(stack_limit - HEAP_GUARD); }

// The free block that ends at the heap break, 0 without one; *before gets
// the header whose link leads to it.
uint16_t free_at_break(BlockHeader** before) {
    BlockHeader* previous = &free_list;
    for (uint16_t o = free_list.link; o != 0; o = header_at(o)->link) {
        if (header_at(o)->link == 0) {
            *before = previous;
            return o + BLOCK_HEADER + uint32_t{header_at(o)->size} == heap_break() ? o : 0;
        }
        previous = header_at(o);
    }
    return 0;
}

// Room for n bytes at the heap's end: a free block that ends at the break
// grows into the new space, so that memory given back there is not cut off
// from the room beyond it. The block (out of the free list), or 0.
uint16_t grow_for(uint32_t n) {
    BlockHeader* before = nullptr;
    uint16_t last = free_at_break(&before);
    if (last == 0) {
        uint16_t start = grow_heap(n + BLOCK_HEADER);
        if (start != 0) header_at(start)->size = static_cast<uint16_t>(n);
        return start;
    }
    if (grow_heap(n - header_at(last)->size) == 0) return 0;
    before->link = 0;
    header_at(last)->size = static_cast<uint16_t>(n);
    return last;
}

}  // namespace

void start_heap(uint16_t static_end, uint16_t stack_top) {
    stack_limit = static_cast<uint16_t>(static_end + HEAP_GUARD);
    stack_ceiling = stack_top > STACK_RESERVE ? static_cast<uint16_t>(stack_top - STACK_RESERVE) : 0;
    free_list = {0, 0};
}

void reserve_heap() {
    memory_available = largest_allocation();
    release(allocate(memory_available));
}

uint16_t grow_heap(uint32_t bytes) {
    if (stack_limit + bytes > growth_bound()) return 0;
    uint16_t start = static_cast<uint16_t>(stack_limit - HEAP_GUARD);
    stack_limit = static_cast<uint16_t>(stack_limit + bytes);
    return start;
}

void* allocate_raw(uint16_t bytes) {
    uint32_t n = bytes + (bytes & 1u);
    BlockHeader* previous = &free_list;
    uint16_t found = 0;
    for (uint16_t offset = free_list.link; offset != 0; offset = header_at(offset)->link) {
        BlockHeader* block = header_at(offset);
        if (block->size >= n) {
            found = offset;
            if (block->size >= n + BLOCK_HEADER) {
                uint16_t rest = static_cast<uint16_t>(offset + BLOCK_HEADER + n);
                BlockHeader* remainder = header_at(rest);
                remainder->size = static_cast<uint16_t>(block->size - n - BLOCK_HEADER);
                remainder->link = block->link;
                previous->link = rest;
                block->size = static_cast<uint16_t>(n);
            } else {
                previous->link = block->link;
            }
            break;
        }
        previous = block;
    }
    if (found == 0) found = grow_for(n);
    lower_memory_available(n);
    if (found == 0) return nullptr;
    header_at(found)->link = found;
    return user_area(found);
}

uint16_t largest_allocation() {
    uint32_t largest = 0;
    for (uint16_t o = free_list.link; o != 0; o = header_at(o)->link) {
        if (header_at(o)->size > largest) largest = header_at(o)->size;
    }
    // New space takes a header of its own unless a free block ends at the
    // break and grows into it; requests are made even.
    uint32_t bound = growth_bound();
    BlockHeader* before = nullptr;
    uint16_t last = free_at_break(&before);
    uint32_t headed = last != 0 ? header_at(last)->size : 0;
    uint32_t header = last != 0 ? 0 : BLOCK_HEADER;
    if (bound > stack_limit + header) {
        uint32_t growable = (headed + bound - stack_limit - header) & ~1u;
        if (growable > largest) largest = growable;
    }
    return static_cast<uint16_t>(largest > 0xFFFE ? 0xFFFE : largest);
}

// The estimate less the slack only while that leaves the buffer at least the
// slack: just past it, the difference would be a buffer of a few bytes where
// far more can be had, and a copy would crawl through it.
void* allocate_buffer(uint16_t slack, uint16_t minimum, uint16_t* size) {
    uint16_t largest = largest_allocation();
    bool plenty = memory_available >= 2u * slack;
    uint16_t wanted = plenty ? static_cast<uint16_t>(memory_available - slack) : largest;
    if (wanted > largest) wanted = largest;
    if (wanted < minimum || wanted == 0) return nullptr;
    *size = wanted;
    return allocate_raw(wanted);
}

void* allocate(uint16_t bytes) {
    void* block = allocate_raw(bytes);
    if (block == nullptr) {
        show_message(MEMORY_EXHAUSTED, " ");
        fatal_stop(MEMORY_EXHAUSTED_CONSOLE);
    }
    runtime::mem_fill(block, 0, static_cast<BlockHeader*>(block)[-1].size);
    return block;
}

void* allocate_zeroed(uint16_t count, uint16_t size) {
    uint16_t bytes = static_cast<uint16_t>(count * size);
    void* block = allocate_raw(bytes);
    if (block != nullptr) runtime::mem_fill(block, 0, bytes);
    return block;
}

void release(void* block) {
    uint16_t offset = static_cast<uint16_t>(machine::near_offset(block) - BLOCK_HEADER);
    BlockHeader* released = header_at(offset);
    if (released->link != offset) {
        fatal_stop("FREE$");
    }
    BlockHeader* previous = &free_list;
    uint16_t previous_offset = 0;
    while (previous->link != 0 && previous->link < offset) {
        previous_offset = previous->link;
        previous = header_at(previous_offset);
    }
    released->link = previous->link;
    previous->link = offset;

    BlockHeader* considered = released;
    uint16_t considered_offset = offset;
    if (previous_offset != 0 && previous_offset + BLOCK_HEADER + uint32_t{previous->size} == offset) {
        previous->size = static_cast<uint16_t>(previous->size + BLOCK_HEADER + released->size);
        previous->link = released->link;
        considered = previous;
        considered_offset = previous_offset;
    }
    if (considered->link != 0 &&
        considered_offset + BLOCK_HEADER + uint32_t{considered->size} == considered->link) {
        BlockHeader* next = header_at(considered->link);
        considered->size = static_cast<uint16_t>(considered->size + BLOCK_HEADER + next->size);
        considered->link = next->link;
    }
    for (uint16_t o = free_list.link; o != 0; o = header_at(o)->link) {
        if (header_at(o)->size > memory_available) memory_available = header_at(o)->size;
    }
}

void shrink_block(void* block, uint16_t bytes) {
    uint16_t offset = static_cast<uint16_t>(machine::near_offset(block) - BLOCK_HEADER);
    BlockHeader* kept = header_at(offset);
    uint32_t n = bytes + (bytes & 1u);
    if (kept->link != offset || kept->size < n + BLOCK_HEADER) return;
    uint16_t rest = static_cast<uint16_t>(offset + BLOCK_HEADER + n);
    header_at(rest)->size = static_cast<uint16_t>(kept->size - n - BLOCK_HEADER);
    header_at(rest)->link = rest;
    kept->size = static_cast<uint16_t>(n);
    release(user_area(rest));
}

}  // namespace kz
