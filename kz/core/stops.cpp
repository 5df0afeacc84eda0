#include "kz/core/stops.h"

#include "kz/core/drive_directories.h"
#include "kz/core/heap.h"
#include "kz/screen/prompts.h"
#include "kz/screen/mouse.h"
#include "kz/screen/screen.h"
#include "kz/spooler/spooler.h"
#include "machine/dos.h"
#include "machine/far_memory.h"

namespace kz {

int16_t start_drive;

namespace {

// Set when kz ends the program itself: each of its own ways out has put
// back what it is to put back, and nothing more is done after the end.
bool own_end;

// Runs after DOS has ended the program, on the stack's top: nothing of the
// program's state is used again, so the stack is not checked.
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void restore_after_dos_end() {
    if (own_end) return;
    stack_limit = 0;
    remove_spooler();
    close_mouse();
    set_cursor_shape(CURSOR_UNDERLINE);
    machine::dos_select_drive(static_cast<uint8_t>(start_drive & 0xFF));
    restore_drive_directories();
    machine::far_release_all();
}

}  // namespace

void guard_dos_ends() { machine::set_terminate_routine(restore_after_dos_end); }

void end_program() {
    own_end = true;
    close_mouse();
    restore_drive_directories();
    machine::far_release_all();
    machine::dos_terminate(0);
}

// With stack_limit at 0 the stack check passes everything: the stop may run
// on the last bytes of the stack, since nothing of the heap is used again.
// It is not checked at its own entry, so that the stack-overflow stop can
// call it.
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void fatal_stop(const char* console_text) {
    stack_limit = 0;
    own_end = true;
    remove_spooler();
    close_mouse();
    clear_screen();
    set_cursor(0, 0);
    machine::dos_print(console_text);
    machine::dos_print("\r\n$");
    set_cursor_shape(CURSOR_UNDERLINE);
    machine::dos_select_drive(static_cast<uint8_t>(start_drive & 0xFF));
    restore_drive_directories();
    machine::far_release_all();
    machine::dos_terminate(FATAL_EXIT_STATUS);
}

}  // namespace kz
