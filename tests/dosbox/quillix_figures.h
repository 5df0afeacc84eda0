// QUILLIX.COM's resident figures on the real PC, for the DOSBox suite and
// make bench-dos: the linker's layout from QUILLIX.MAP, the memory that DOS
// holds for the resident filter, and the depth its own stack reaches.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/dosbox/dumps.h"

namespace dosbox {

// The address the map gives for a symbol (a script symbol such as
// __resident_end, or a label such as resident_stack_top); -1 when absent.
long quillix_map_symbol(const std::string& name);

// One input section of the resident part, as the map lists it.
struct ResidentPiece {
    std::string section;  // .resident.text, ...
    std::string object;   // the object file's name, filter.cpp.o, ...
    long bytes;
};

std::vector<ResidentPiece> quillix_resident_pieces();

// What the memory chain holds for the program named QUILLIX after it ended:
// the blocks its PSP owns (its program block and, unless given back, its
// environment), each with its 16-byte header.
struct HeldMemory {
    uint16_t psp = 0;                 // 0: no block of QUILLIX in the chain
    uint16_t blocks = 0;
    uint16_t program_paragraphs = 0;  // the block whose name is QUILLIX
    uint32_t bytes = 0;               // every owned block and its header
};

HeldMemory held_by_quillix(const Snapshot& snapshot);

// A long stream through the filter's deepest paths: commands aborted at
// their 128th character and at their 128th code and printed as typed, the
// longest padding, the longest table entry, numbers and literal mode.
std::string deepest_paths_stream();

// The stack's high-water mark: PRNCAP, QUILLIX, the stack filled with a
// pattern, the stream printed through the filter while the timer ticks, the
// stack read back.
struct StackRun {
    bool ran = false;
    uint16_t stack_bytes = 0;  // the resident stack as linked
    uint16_t deepest = 0;      // bytes below the top that some request wrote
    std::string printed;       // what reached the capture
    HeldMemory held;           // with the filter resident
};

StackRun run_deepest_paths(const std::string& input);

}  // namespace dosbox
