#include "tests/programs/scratch_programs.h"

#include "host/images.h"
#include "kz/startup/startup.h"

namespace test_programs {

namespace {

// Every run starts from a fresh program image, so the flag set here is the
// one main finds when the user quits.
[[noreturn]] void run_kz_deleting_scratch_files() {
    kz::scratch_files_flag = true;
    kz::start_up();
}

}  // namespace

emulated::ProgramImage kz_deleting_scratch_files() {
    return {run_kz_deleting_scratch_files, host::KZ_STATIC_BYTES, false};
}

}  // namespace test_programs
