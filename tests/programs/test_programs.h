// Programs of the tests' own that run on the emulated PC like kz, built with
// kz's instrumentation so that the stack check runs in them.
#pragma once
#include "machine/emulated/pc.h"

namespace test_programs {

// Reserves the heap as kz does, then recurses without end: the stack check
// must stop it with "\r\nNO CORE".
emulated::ProgramImage deep_recursion();
// Reserves the heap as kz does, then calls a routine with a local buffer
// larger than the stack room.
emulated::ProgramImage large_local_buffer();

}  // namespace test_programs
