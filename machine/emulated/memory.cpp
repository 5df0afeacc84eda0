// The program's data segment on the emulated PC.
//
// The stack model: the program's code runs on the host stack, so its depth
// there stands for its depth in the data segment. The stack position is the
// stack top laid down by the loader minus the host stack bytes used since the
// program's entry, divided by HOST_STACK_SCALE: host frames hold 8-byte
// pointers and saved registers where the real PC's hold 4-byte ones, and the
// address sanitizer puts red zones round every local array.
//
// The stack check asks at every routine's entry whether the position has
// come down to the heap's limit. The limit is turned into a host address
// once for each limit and stack base and top, so that the check itself is a
// comparison of the frame address.
#include <cstdint>
#include <cstring>

#include "machine/memory.h"
#include "machine/emulated/pc.h"

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr uintptr_t HOST_STACK_SCALE = 4;
#else
constexpr uintptr_t HOST_STACK_SCALE = 2;
#endif

// The host address at or below which the stack position is at or below
// limit, worked out for one stack generation of the PC.
struct StackFloor {
    uint32_t generation;
    uint16_t limit;
    uintptr_t address;  // 0: never reached; UINTPTR_MAX: always
};

StackFloor stack_floor{};

// The position is top minus the host bytes used over the scale, so it is at
// or below limit once (top - limit) x scale host bytes are used.
uintptr_t floor_address(const emulated::EmulatedPc& pc, uint16_t limit) {
    uint16_t top = pc.state().stack_top;
    uintptr_t used = (top - uintptr_t{limit}) * HOST_STACK_SCALE;
    if (limit >= top) return UINTPTR_MAX;
    return pc.stack_base() >= used ? pc.stack_base() - used : 0;
}

}  // namespace

namespace machine {

ProgramFrame program_frame() { return emulated::current_pc().state().frame; }

void* near_pointer(uint16_t offset) {
    auto& pc = emulated::current_pc();
    return pc.linear(pc.state().frame.data_segment * 16u + offset);
}

uint16_t near_offset(const void* pointer) {
    auto& pc = emulated::current_pc();
    const uint8_t* base = pc.linear(pc.state().frame.data_segment * 16u);
    auto distance = static_cast<const uint8_t*>(pointer) - base;
    if (distance < 0 || distance > 0xFFFF) pc.crash("a near pointer outside the data segment");
    return static_cast<uint16_t>(distance);
}

uint16_t stack_pointer() {
    auto& pc = emulated::current_pc();
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    uintptr_t used = pc.stack_base() > here ? (pc.stack_base() - here) / HOST_STACK_SCALE : 0;
    uint16_t top = pc.state().stack_top;
    return used >= top ? 0 : static_cast<uint16_t>(top - used);
}

bool stack_reached(uint16_t limit) {
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    StackFloor& f = stack_floor;
    if (f.limit != limit || f.generation != emulated::detail::stack_generation) {
        f = {emulated::detail::stack_generation, limit, floor_address(emulated::current_pc(), limit)};
    }
    return here <= f.address;
}

uint16_t find_byte(const void* p, uint8_t value, uint16_t n) {
    const void* at = std::memchr(p, value, n);
    return at == nullptr ? n : static_cast<uint16_t>(static_cast<const uint8_t*>(at) - static_cast<const uint8_t*>(p));
}

void far_copy_in(void* destination, FarPtr source, uint16_t bytes) {
    std::memcpy(destination, emulated::current_pc().at(source), bytes);
}

void far_copy_out(FarPtr destination, const void* source, uint16_t bytes) {
    std::memcpy(emulated::current_pc().at(destination), source, bytes);
}

}  // namespace machine
