// The interrupt entry of a resident tool (tools/dos/common/tool.h).
//
// It runs with CS = the tool's segment and the interrupted code's stack and
// registers. It keeps the interrupted SS:ESP, switches to the tool's own
// stack (the compiled code takes SS = DS and a clear high half of ESP),
// saves every register there with the caller's flags on top, and calls
// tool_interrupt with the frame. Then it puts the registers and the flags
// back, returns to the stack it came on, and either returns with IRET or,
// when the handler declined, jumps to the previous handler as if it had been
// called in the first place. A call that arrives while the handler runs is
// passed on at once.

#include "machine/dos/entry.inc"

    .code16
    .section .text.tool_interrupt_entry, "ax"
    .globl tool_interrupt_entry
tool_interrupt_entry:
    cmpb $0, %cs:tool_busy
    jne 2f
    movb $1, %cs:tool_busy
    SWITCH_TO_OWN_STACK tool_interrupted_ss, tool_interrupted_esp, tool_stack_top
    pushal
    pushw %ds
    pushw %es
    movw %cs:tool_interrupted_ss, %es
    movw %cs:tool_interrupted_esp, %bx
    pushw %es:4(%bx)                    // the flags of the interrupt's frame
    pushw %cs
    popw %ds
    pushw %cs
    popw %es
    cld
    movl %esp, %eax
    pushl %eax
    calll tool_interrupt
    addl $4, %esp
    movb %al, tool_chain
    movw tool_interrupted_ss, %es
    movw tool_interrupted_esp, %bx
    popw %es:4(%bx)
    popw %es
    popw %ds
    popal
    BACK_TO_INTERRUPTED_STACK tool_interrupted_ss, tool_interrupted_esp
    movb $0, %cs:tool_busy
    cmpb $0, %cs:tool_chain
    jne 2f
    iretw
2:  ljmpw *%cs:tool_previous_handler

    .section .bss.tool_interrupt_entry, "aw", @nobits
    .balign 4
    .globl tool_previous_handler
tool_previous_handler:
    .skip 4
tool_interrupted_esp:
    .skip 4
tool_interrupted_ss:
    .skip 2
tool_busy:
    .skip 1
tool_chain:
    .skip 1
    .balign 4
    .skip 1024
tool_stack_top:
