// The entry that DOS goes to after it has ended kz (the terminate address at
// PSP offset 0Ah, interrupt 22h), whichever way kz ended: its own function
// 4Ch, DOS's Ctrl-Break exit, the Abort answer to a critical error, or
// another program ending it from inside a call.
//
// DOS comes here with the parent's SS:SP and anyone's DS and ES, after it
// has taken kz's memory back (nothing has been loaded there yet). The entry
// keeps the parent's stack, switches to kz's data segment with the stack at
// the top kz started with, calls the routine that set_terminate_routine
// gave (a compiled near routine: DS = ES = SS and a clear high half of ESP),
// and goes on to the terminate address the PSP held before. Its variables
// live in the code segment, reached through CS.

    .code16
    .section .text.terminate_entry, "ax"
    .globl terminate_entry
terminate_entry:
    cli
    movw %ss, %cs:terminate_parent_ss
    movl %esp, %cs:terminate_parent_esp
    movw %cs:terminate_data_segment, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss
    movzwl %cs:terminate_stack_top, %esp
    xorl %ebp, %ebp
    sti
    cld
    calll *%cs:terminate_routine
    cli
    movw %cs:terminate_parent_ss, %ss
    movl %cs:terminate_parent_esp, %esp
    sti
    ljmpw *%cs:terminate_previous

    .balign 4
    .globl terminate_routine, terminate_previous, terminate_data_segment, terminate_stack_top
terminate_routine:
    .long 0
terminate_previous:
    .word 0, 0
terminate_parent_esp:
    .long 0
terminate_data_segment:
    .word 0
terminate_stack_top:
    .word 0
terminate_parent_ss:
    .word 0
