// The interrupt 17h entry of a resident program (machine/resident.h).
//
// The vector points at it in the segment that begins at the resident part,
// so that the part's first bytes stand at offset 0 of the vector's segment.
// It first jumps to itself in the program's own segment, where the code is
// linked, then keeps the caller's SS:ESP, switches to a stack of its own
// (the compiled code takes SS = DS and a clear high half of ESP), saves
// every register there, and calls the handler with AH, AL and DX. The
// handler's result goes into AH; every other register goes back as it came,
// and IRET returns with the caller's flags.

#include "machine/dos/entry.inc"

    .code16
    .section .resident.entry, "ax"
    .globl resident_printer_entry
resident_printer_entry:
    pushw %ax
    movw %cs, %ax
    subw $__resident_paragraphs, %ax
    pushw %ax
    pushw $1f
    lretw
1:  popw %ax
    SWITCH_TO_OWN_STACK resident_interrupted_ss, resident_interrupted_esp, resident_stack_top
    pushal
    pushw %ds
    pushw %es
    pushw %cs
    popw %ds
    pushw %cs
    popw %es
    cld
    movzwl %dx, %edx
    pushl %edx                          // printer
    movzbl %al, %ecx
    pushl %ecx                          // character
    movzbl %ah, %ecx
    pushl %ecx                          // function
    calll *resident_printer_handler
    addl $12, %esp
    movb %al, 4 + 29(%esp)              // AH of the EAX that POPAL restores
    popw %es
    popw %ds
    popal
    BACK_TO_INTERRUPTED_STACK resident_interrupted_ss, resident_interrupted_esp
    iretw

    // The entry's own data, after the resident part's image: the installer
    // sets the handler once the part is in its place. The entry's stack
    // follows it (quillix.ld sizes it).
    .section .resident.bss, "aw", @nobits
    .balign 4
    .globl resident_printer_handler
resident_printer_handler:
    .skip 4
resident_interrupted_esp:
    .skip 4
resident_interrupted_ss:
    .skip 2

