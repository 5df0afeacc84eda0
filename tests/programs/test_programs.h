// Programs of the tests' own that run on the emulated PC like kz, built with
// kz's instrumentation so that the stack check runs in them.
#pragma once
#include "machine/emulated/pc.h"

namespace test_programs {

// Reserves the heap as kz's main does.
void reserve_heap();
// Recurses until the stack check ends the program.
int recurse(int depth);

// Reserves the heap as kz does, then recurses without end: the stack check
// must stop it with "\r\nNO CORE".
emulated::ProgramImage deep_recursion();
// The same after drive C's directory was made DOCS.
emulated::ProgramImage folder_then_deep_recursion();
// Reserves the heap as kz does, then calls a routine with a local buffer
// larger than the stack room.
emulated::ProgramImage large_local_buffer();
// Reserves the heap as kz does, then asks for more than there is: the
// out-of-memory message must show and wait for Esc.
emulated::ProgramImage memory_exhausted();

// Calls the status-line, prompt and message operations in the mode named by
// the first argument of the command tail, over and over (see
// line_programs.cpp); results show on row 2.
emulated::ProgramImage line_operations();
// Calls get_key without end and shows every value in hexadecimal, 26 to a
// row on rows 0 to 23, with the count of keys on row 24. Starts the
// demonstration as KZDEMO asks; Ctrl+D (04h) typed while no demonstration
// runs starts it again with the start script it had.
emulated::ProgramImage key_recorder();

// Each reserves the heap, installs the spooler and then ends through one of
// the fatal stops: a request that cannot be met, a block released twice, a
// recursion without end.
emulated::ProgramImage spooler_then_memory_exhausted();
emulated::ProgramImage spooler_then_double_release();
emulated::ProgramImage spooler_then_stack_overflow();

}  // namespace test_programs
