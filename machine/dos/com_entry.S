// The entry of a .COM program of ours (the DOS-side test tools): DOS starts
// it with CS = DS = ES = SS = PSP and the stack at the top of the segment.
// The zero-initialised data is cleared, the frame recorded, and the
// compiled entry program_main runs; its result is the exit status.

#include "machine/dos/entry.inc"

    .code16
    .section .entry, "ax"
    .globl _start
_start:
    cld
    movzwl %sp, %esp
    xorl %ebp, %ebp
    CLEAR_BSS
    RECORD_FRAME $__bss_end, $0x80, %ds
    calll program_main
    movb $0x4C, %ah
    int $0x21

    FRAME_RECORD
