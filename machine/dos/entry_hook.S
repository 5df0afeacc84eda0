// The compiler's entry hook on the real PC. kz's routines are compiled with
// -fpatchable-function-entry=3,0 for this home: each begins with three bytes
// of NOP, which tools/dos/patch-entry-checks turns into a near call of
// __fentry__ once KZ.EXE is linked. That is one call of three bytes a
// routine and no frame pointer, where the host's function instrumentation
// puts a call at the entry and another at the exit of every routine, with
// their arguments (about a third of the code segment). The hook hands on
// to the same stack check every home's instrumentation reaches,
// __cyg_profile_func_enter, whose arguments it does not read.
//
// The call is a 16-bit one, so the hook returns with a 16-bit return. The
// compiler may pass a local routine's arguments in EAX, EDX and ECX, so the
// hook keeps every register; the flags are free at a routine's entry.

    .code16
    .section .text.entry_hook, "ax"
    .globl __fentry__
__fentry__:
    pushal
    calll __cyg_profile_func_enter
    popal
    retw
