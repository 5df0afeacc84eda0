// The record through which PRNCAP, the resident printer capture, shows what
// it holds: the vector of interrupt CAPTURE_INTERRUPT points at it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tool {

// An interrupt that neither DOS nor the BIOS uses; its vector is no code.
constexpr uint8_t CAPTURE_INTERRUPT = 0x65;
constexpr char CAPTURE_SIGNATURE[8] = {'P', 'R', 'N', 'C', 'A', 'P', '0', '1'};
constexpr uint16_t CAPTURE_BYTES = 0xC000;

struct [[gnu::packed]] CaptureRecord {
    char signature[8];     // CAPTURE_SIGNATURE
    uint16_t length;       // bytes captured, at most CAPTURE_BYTES
    uint16_t lost;         // bytes that found the buffer full
    uint8_t bytes[CAPTURE_BYTES];
};
static_assert(offsetof(CaptureRecord, bytes) == 12);

}  // namespace tool
