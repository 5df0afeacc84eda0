/*
 * Programs that use up the stack or the heap on purpose, with the heap setup and the recursion
 * that other test programs share. Each reserves the heap first, then makes its one excessive
 * demand. The end_program after it is reached only if the program was not stopped.
 */
#include "host/images.h"
#include "kz/screen/screen.h"
#include "kz/core/drive_directories.h"
#include "kz/core/heap.h"
#include "kz/startup/startup.h"
#include "machine/memory.h"
#include "tests/programs/test_programs.h"

namespace test_programs {

namespace {

volatile int sink;

// The depth is a volatile bound so that the compiler cannot see that the
// recursion never stops.
volatile int depth_limit = 1 << 30;

}  // namespace

void reserve_heap() {
    kz::start_heap(machine::program_frame().static_end, machine::program_frame().command_tail);
    kz::reserve_heap();
}

// Each level must take real stack: the volatile array keeps its frame, and adding frame[0] after
// the call keeps the recursion from becoming a loop.
[[gnu::noinline]] int recurse(int depth) {
    volatile char frame[16];
    frame[0] = static_cast<char>(depth);
    if (depth >= depth_limit) return 0;
    return recurse(depth + 1) + frame[0];
}

namespace {

// Kept out of line so that the 20,000 bytes belong to this routine's own frame, not its caller's.
[[gnu::noinline]] void use_buffer() {
    volatile char buffer[20000];
    buffer[0] = 1;
    sink = buffer[0];
}

[[noreturn]] void run_deep_recursion() {
    reserve_heap();
    sink = recurse(0);
    kz::end_program();
}

// Drive C's directory changed to DOCS, then the stack runs over.
[[noreturn]] void run_folder_then_deep_recursion() {
    reserve_heap();
    kz::set_drive_directory(2, "DOCS");
    sink = recurse(0);
    kz::end_program();
}

[[noreturn]] void run_large_local_buffer() {
    reserve_heap();
    use_buffer();
    kz::end_program();
}

[[noreturn]] void run_memory_exhausted() {
    reserve_heap();
    kz::init_video_config();
    // The sum is cut to 16 bits, so it exceeds the free memory only while memory_available is at
    // most 64,535.
    kz::allocate(static_cast<uint16_t>(kz::memory_available + 1000));
    kz::write_string("still running", kz::ATTR_NORMAL);
    kz::end_program();
}

}  // namespace

emulated::ProgramImage deep_recursion() { return {run_deep_recursion, host::KZ_STATIC_BYTES, false}; }
emulated::ProgramImage folder_then_deep_recursion() {
    return {run_folder_then_deep_recursion, host::KZ_STATIC_BYTES, false};
}
emulated::ProgramImage large_local_buffer() { return {run_large_local_buffer, host::KZ_STATIC_BYTES, false}; }
emulated::ProgramImage memory_exhausted() { return {run_memory_exhausted, host::KZ_STATIC_BYTES, false}; }

}  // namespace test_programs
