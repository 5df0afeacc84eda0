// KZ.EXE's entry: the memory frame of kz, laid down before any compiled
// code runs.
//
// DOS starts a small-model .EXE with CS at the code, DS = ES = PSP and all
// the memory it has given the program above. The data segment follows the
// code; it gets everything DOS gave above its start, cut to 64 KiB. The
// command tail (length byte, text, CR, padded to an even size) is copied to
// the very top of the data segment and the stack starts right below it.
// The zero-initialised data is cleared, the frame is recorded for
// machine::program_frame(), and kz::start_up runs with DS = ES = SS and
// the high half of ESP clear, as the compiled code assumes.

#include "machine/dos/entry.inc"

    .code16
    .section .entry, "ax"
    .globl _start
_start:
    cli
    cld
    movw %ds, %bx                   // BX: the PSP
    movw %cs, %ax
    addw $__code_paragraphs, %ax    // AX: the data segment

    // Paragraphs from the data segment to the end of the program's memory,
    // at most one segment; as bytes, 0 stands for 64 KiB.
    movw 2, %dx
    subw %ax, %dx
    cmpw $0x1000, %dx
    jb 1f
    movw $0x1000, %dx
1:  shlw $4, %dx

    // Copy the tail from PSP:80h to the top of the data segment.
    movzbw 0x80, %cx
    addw $3, %cx
    andw $0xFFFE, %cx
    subw %cx, %dx                   // DX: offset of the copied tail
    movw %ax, %es
    movw %dx, %di
    movw $0x80, %si
    rep movsb

    movw %ax, %ds
    movw %ax, %ss
    movw %dx, %sp
    movzwl %sp, %esp
    xorl %ebp, %ebp
    sti

    CLEAR_BSS
    RECORD_FRAME $__static_end, %dx, %bx
    calll _ZN2kz8start_upEv
    hlt

    FRAME_RECORD
