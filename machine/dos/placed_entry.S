// The entry stub of a placed interrupt handler (machine/interrupt_handler.h),
// copied into the data segment in front of the handler's routine.
//
// It runs with CS = the data segment and anyone's SS:ESP and segment
// registers. It keeps the interrupted stack in memory, switches to a stack
// of its own in the data segment (the compiled code takes SS = DS and a
// clear high half of ESP), saves every register there, loads DS and ES,
// calls the routine with the state's offset and 0 as the data segment's
// base, and gives everything back. Interrupts stay off as the interrupt
// left them. The routine is reached by an absolute near call through
// placed_call_target, since the stub and the routine move together.

#include "machine/dos/entry.inc"

    .code16
    .section .text.placed_entry, "ax"
    .globl placed_entry
placed_entry:
    SWITCH_TO_OWN_STACK placed_interrupted_ss, placed_interrupted_esp, placed_stack_top
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    pushw %cs
    popw %ds
    pushw %cs
    popw %es
    cld
    // The routine's arguments both on the stack and in EAX and EDX, for a
    // routine compiled with either kind of call.
    pushl $0
    pushl placed_state_offset
    movl placed_state_offset, %eax
    xorl %edx, %edx
    calll *placed_call_target
    addl $8, %esp
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    BACK_TO_INTERRUPTED_STACK placed_interrupted_ss, placed_interrupted_esp
    iretw

    .section .bss.placed_entry, "aw", @nobits
    .balign 4
    .globl placed_state_offset, placed_call_target
placed_state_offset:
    .skip 4
placed_call_target:
    .skip 4
placed_interrupted_esp:
    .skip 4
placed_interrupted_ss:
    .skip 2
    .balign 4
placed_stack:
    .skip PLACED_STACK_BYTES
placed_stack_top:

    .set PLACED_STACK_BYTES, 256
