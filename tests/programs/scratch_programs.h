// kz started with its scratch files flagged for deletion at the end of the run.
#pragma once
#include "machine/emulated/pc.h"

namespace test_programs {

emulated::ProgramImage kz_deleting_scratch_files();

}  // namespace test_programs
