/*
 * Builds programs that reserve the heap, install the spooler and then provoke a fatal stop;
 * end_program is reached only if that stop does not come.
 */
#include "host/images.h"
#include "kz/spooler/spooler.h"
#include "kz/core/heap.h"
#include "kz/startup/startup.h"
#include "tests/programs/test_programs.h"

namespace test_programs {

namespace {

// Volatile, so the recursion's result counts as used and the call is kept.
volatile int sink;

[[noreturn]] void run_memory_exhausted() {
    reserve_heap();
    kz::install_spooler();
    kz::allocate(0xFFF0);
    kz::end_program();
}

[[noreturn]] void run_double_release() {
    reserve_heap();
    kz::install_spooler();
    void* block = kz::allocate(8);
    kz::release(block);
    // The same pointer again, on purpose: this second release is the one meant to stop the
    // program.
    kz::release(block);
    kz::end_program();
}

[[noreturn]] void run_stack_overflow() {
    reserve_heap();
    kz::install_spooler();
    sink = recurse(0);
    kz::end_program();
}

}  // namespace

emulated::ProgramImage spooler_then_memory_exhausted() { return {run_memory_exhausted, host::KZ_STATIC_BYTES, false}; }
emulated::ProgramImage spooler_then_double_release() { return {run_double_release, host::KZ_STATIC_BYTES, false}; }
emulated::ProgramImage spooler_then_stack_overflow() { return {run_stack_overflow, host::KZ_STATIC_BYTES, false}; }

}  // namespace test_programs
