// Far memory on the emulated PC: conventional blocks first, taken first fit
// from the paragraphs between the end of the program's 64 KiB and the top of
// conventional memory, as DOS's allocation service would give them; then
// extended blocks from the pool, as an XMS driver would.
#include <algorithm>
#include <cstring>

#include "machine/emulated/pc.h"
#include "machine/far_memory.h"

namespace {

constexpr uint32_t PARAGRAPH = 16;
constexpr uint32_t SEGMENT_PARAGRAPHS = 0x1000;

emulated::FarMemory& pool() { return emulated::current_pc().far_memory(); }

// The first paragraph above the program's memory and the last one's end.
uint32_t conventional_base() {
    auto& pc = emulated::current_pc();
    uint32_t base = pc.state().frame.data_segment + SEGMENT_PARAGRAPHS;
    return std::min<uint32_t>(base, pc.memory_top());
}

uint32_t paragraphs_for(uint32_t bytes) { return (bytes + PARAGRAPH - 1) / PARAGRAPH; }

// The conventional blocks held, by their first paragraph.
std::vector<const emulated::FarBlockRecord*> held_conventional() {
    std::vector<const emulated::FarBlockRecord*> held;
    for (const auto& b : pool().blocks) {
        if (b.held && !b.extended) held.push_back(&b);
    }
    std::sort(held.begin(), held.end(), [](auto* a, auto* b) { return a->segment < b->segment; });
    return held;
}

// Calls gap(first paragraph, paragraphs) for every free run, lowest first.
template <typename Gap>
void each_gap(Gap gap) {
    uint32_t at = conventional_base();
    for (const auto* b : held_conventional()) {
        if (b->segment > at) gap(at, b->segment - at);
        at = std::max<uint32_t>(at, b->segment + paragraphs_for(b->bytes));
    }
    uint32_t top = emulated::current_pc().memory_top();
    if (top > at) gap(at, top - at);
}

machine::FarBlock hand_out(emulated::FarBlockRecord record) {
    auto& blocks = pool().blocks;
    for (size_t i = 0; i < blocks.size(); i++) {
        if (!blocks[i].held) {
            blocks[i] = std::move(record);
            return static_cast<machine::FarBlock>(i + 1);
        }
    }
    blocks.push_back(std::move(record));
    return static_cast<machine::FarBlock>(blocks.size());
}

emulated::FarBlockRecord& held(machine::FarBlock block, uint32_t offset, uint16_t bytes) {
    auto& blocks = pool().blocks;
    if (block == 0 || block > blocks.size() || !blocks[block - 1].held)
        emulated::current_pc().crash("a far block that is not held");
    auto& b = blocks[block - 1];
    if (offset > b.bytes || bytes > b.bytes - offset) emulated::current_pc().crash("a far copy outside its block");
    return b;
}

uint8_t* bytes_of(emulated::FarBlockRecord& b, uint32_t offset) {
    if (b.extended) return b.data.data() + offset;
    return emulated::current_pc().linear(b.segment * PARAGRAPH + offset);
}

}  // namespace

namespace machine {

FarBlock far_allocate(uint32_t bytes) {
    if (bytes == 0) bytes = 1;
    uint32_t needed = paragraphs_for(bytes);
    uint32_t found = 0;
    each_gap([&](uint32_t at, uint32_t paragraphs) {
        if (found == 0 && paragraphs >= needed) found = at;
    });
    if (found != 0) return hand_out({true, false, static_cast<uint16_t>(found), bytes, {}});
    auto& p = pool();
    if (bytes > p.extended_bytes - p.extended_used) return NO_FAR_BLOCK;
    p.extended_used += bytes;
    return hand_out({true, true, 0, bytes, std::vector<uint8_t>(bytes)});
}

void far_release(FarBlock block) {
    if (block == NO_FAR_BLOCK) return;
    auto& b = held(block, 0, 0);
    if (b.extended) pool().extended_used -= b.bytes;
    b = {};
}

void far_release_all() {
    pool().blocks.clear();
    pool().extended_used = 0;
}

uint32_t far_largest() {
    uint32_t largest = 0;
    each_gap([&](uint32_t, uint32_t paragraphs) { largest = std::max(largest, paragraphs * PARAGRAPH); });
    auto& p = pool();
    return std::max(largest, p.extended_bytes - p.extended_used);
}

void far_read(FarBlock block, uint32_t offset, void* destination, uint16_t bytes) {
    std::memcpy(destination, bytes_of(held(block, offset, bytes), offset), bytes);
}

void far_write(FarBlock block, uint32_t offset, const void* source, uint16_t bytes) {
    std::memcpy(bytes_of(held(block, offset, bytes), offset), source, bytes);
}

}  // namespace machine
