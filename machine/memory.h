// The program's data segment: near pointers, far copies and the stack.
//
// Program records that live in the segment (heap blocks, the spooler's
// state) are addressed by 16-bit offsets, as on the real PC; near_pointer and
// near_offset convert between those offsets and pointers in this home.
#pragma once
#include <cstdint>

#include "machine/types.h"

namespace machine {

// What the loader laid down before the program's code runs.
struct ProgramFrame {
    uint16_t data_segment;     // paragraph of the data segment
    uint16_t static_end;       // offset of the first byte after the static data
    uint16_t command_tail;     // offset of the copied tail: length byte, text, CR
    uint16_t psp_segment;      // paragraph of the program segment prefix
};

ProgramFrame program_frame();

// The pointer for an offset in the data segment, and back.
void* near_pointer(uint16_t offset);
uint16_t near_offset(const void* pointer);

// The current stack position in the data segment.
uint16_t stack_pointer();
// Whether the stack position has come down to limit or below: what
// stack_pointer() <= limit answers, for the check at the entry of every
// routine, where it must cost little. Where that check comes before the
// routine's frame is reserved (the real PC), the frame is counted too.
bool stack_reached(uint16_t limit);

// The offset from p of the first byte equal to value among the n bytes at
// p in the data segment, or n: one string instruction on the real PC.
uint16_t find_byte(const void* p, uint8_t value, uint16_t n);

// Copies bytes between the data segment and any far address.
void far_copy_in(void* destination, FarPtr source, uint16_t bytes);
void far_copy_out(FarPtr destination, const void* source, uint16_t bytes);

}  // namespace machine
