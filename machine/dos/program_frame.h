// The frame that a program's entry code lays down before any compiled code
// runs (kz_entry.S, com_entry.S); program_frame() hands it out.
#pragma once
#include "machine/memory.h"

namespace machine::dos {

extern "C" ProgramFrame loaded_frame;

}  // namespace machine::dos
