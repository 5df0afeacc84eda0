// The four memory routines that the compiler may call on its own for copies
// and clears of records. There is no C library on the real PC, so they live
// here, as string instructions over the data segment.
#include <cstddef>
#include <cstdint>

extern "C" {

// Four bytes a step, then the rest: DOSBox counts each step of a repeated
// string instruction as an instruction of its own.
void* memcpy(void* destination, const void* source, size_t bytes) {
    void* to = destination;
    size_t words = bytes / 4, rest = bytes % 4;
    asm volatile("rep movsl" : "+D"(to), "+S"(source), "+c"(words) : : "memory");
    asm volatile("rep movsb" : "+D"(to), "+S"(source), "+c"(rest) : : "memory");
    return destination;
}

void* memmove(void* destination, const void* source, size_t bytes) {
    if (destination <= source || static_cast<const uint8_t*>(source) + bytes <= destination) {
        return memcpy(destination, source, bytes);
    }
    // Overlapping with the destination above: copy from the top down.
    void* to = static_cast<uint8_t*>(destination) + bytes - 1;
    const void* from = static_cast<const uint8_t*>(source) + bytes - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(bytes) : : "memory");
    return destination;
}

void* memset(void* destination, int value, size_t bytes) {
    void* to = destination;
    uint32_t fill = static_cast<uint8_t>(value) * 0x01010101u;
    size_t words = bytes / 4, rest = bytes % 4;
    asm volatile("rep stosl" : "+D"(to), "+c"(words) : "a"(fill) : "memory");
    asm volatile("rep stosb" : "+D"(to), "+c"(rest) : "a"(fill) : "memory");
    return destination;
}

int memcmp(const void* a, const void* b, size_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(a);
    const uint8_t* q = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < bytes; i++) {
        if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
    }
    return 0;
}

}  // extern "C"
