// What the DOS-side test tools share: the command tail, handle files, the
// console, resident ends, and the interrupt entry of a resident tool.
//
// The tools are .COM programs (machine/dos/com_entry.S): one segment holds
// the PSP, the code, the data and the stack, so every pointer is an offset
// in it. They run under DOSBox in the test suite only, never beside kz's
// own code, and may use the DOS handle services, which kz never does.
#pragma once
#include <cstdint>

#include "machine/types.h"

namespace tool {

constexpr uint16_t MAX_ARGUMENTS = 8;

// The blank-separated words of the command tail, NUL-terminated in place.
struct Arguments {
    uint16_t count;
    char* words[MAX_ARGUMENTS];
};

Arguments split_tail();

// Prints a NUL-terminated text on standard output.
void print(const char* text);
// Prints the text and ends the program with exit status 1.
[[noreturn]] void fail(const char* text);
// Ends the program and keeps its first paragraphs resident (function 31h).
[[noreturn]] void stay_resident(uint16_t paragraphs);
// The paragraphs from the PSP to the end of the program's static data.
uint16_t program_paragraphs();

// Handle files (functions 3Ch, 3Dh, 3Fh, 40h, 3Eh): a handle, or -1.
int16_t file_create(const char* path);
int16_t file_open(const char* path);
// Bytes moved, or -1. The far forms move between the file and any memory.
int16_t file_read(int16_t handle, void* buffer, uint16_t bytes);
int16_t file_write(int16_t handle, const void* buffer, uint16_t bytes);
int16_t file_write_far(int16_t handle, machine::FarPtr buffer, uint16_t bytes);
void file_close(int16_t handle);
// Creates the file with the bytes; false when that fails.
bool write_whole_file(const char* path, const void* bytes, uint16_t count);

// The registers of the interrupted code, as the interrupt entry saved them
// on the tool's own stack; the handler may change any of them.
struct [[gnu::packed]] InterruptFrame {
    uint16_t flags;  // given back by IRET
    uint16_t es;
    uint16_t ds;
    uint32_t edi, esi, ebp, esp_unused, ebx, edx, ecx, eax;
};

constexpr uint16_t ZERO_FLAG = 0x0040;
constexpr uint16_t CARRY_FLAG = 0x0001;

inline uint8_t ah_of(const InterruptFrame& f) { return static_cast<uint8_t>(f.eax >> 8); }
inline void set_ax(InterruptFrame& f, uint16_t ax) { f.eax = (f.eax & 0xFFFF0000u) | ax; }

// Puts tool_interrupt_entry into the vector and keeps the old one, to which
// the entry passes every call the tool's handler declines.
void hook_interrupt(uint8_t interrupt_number);

}  // namespace tool

// The resident tool's handler: true passes the call on, unchanged, to the
// handler that was there before.
extern "C" bool tool_interrupt(tool::InterruptFrame* frame);
