// The stack check at the entry of every routine of kz.
//
// The compiler calls __cyg_profile_func_enter at the entry of each routine:
// on the host through function instrumentation, right after the routine's
// prologue, and on the real PC through its entry hook (machine/dos/
// entry_hook.S), before the prologue, where the machine counts the frame to
// come (machine::stack_reached). The platform-service wrappers of machine/
// are not instrumented and do without, as do the hooks themselves.
//
// So do a few small routines that run for every byte or every line read
// (the line fetch's, the index build's scan, line record and length code,
// the length decode, mem_copy and mem_fill), where the check would cost
// more than the work: each calls only checked routines or others of
// them, and their frames below the last check stay far inside HEAP_GUARD, so
// the stack still cannot reach the heap unchecked.
#include "kz/core/heap.h"
#include "kz/core/stops.h"
#include "machine/dos.h"
#include "machine/memory.h"

namespace kz {

[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void stack_overflow_stop() {
    fatal_stop("\r\nNO CORE$");
}

}  // namespace kz

extern "C" [[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void __cyg_profile_func_enter(
    void*, void*) {
    // Before the start-up sets the heap break, and once a fatal stop has
    // begun, stack_limit is 0 and nothing is checked.
    if (kz::stack_limit == 0) return;
    if (machine::stack_reached(kz::stack_limit)) kz::stack_overflow_stop();
}

extern "C" [[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void __cyg_profile_func_exit(
    void*, void*) {}
