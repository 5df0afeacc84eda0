// The interrupt 17h entry of a resident program (machine/resident.h).
//
// The vector points at it in the segment that begins at the resident part,
// so that the part's first bytes stand at offset 0 of the vector's segment.
// It first jumps to itself in the program's own segment, where the code is
// linked, then keeps the caller's SS:ESP, switches to a stack of its own
// (the compiled code takes SS = DS and a clear high half of ESP), saves
// there the registers that compiled code may change (EAX, ECX, EDX and the
// segment registers; it keeps EBX, ESI, EDI and EBP itself), and calls the
// handler with AH, AL and DX. The handler's result goes into AH; every other
// register goes back as it came, and IRET returns with the caller's flags.
// A request that comes while one is in the handler is passed on at once.
//
// The arguments are pushed as the registers hold them: the i386 calling
// convention leaves the bits above an argument's own type unspecified, and
// the compiled handler reads only its low byte or word.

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
    cmpw $0, %cs:resident_interrupted_ss
    jne 2f
    movw %ss, %cs:resident_interrupted_ss
    movl %esp, %cs:resident_interrupted_esp
    pushw %cs
    popw %ss
    movl $resident_stack_top, %esp
    pushl %edx
    pushl %ecx
    pushl %eax
    pushw %ds
    pushw %es
    pushw %cs
    popw %ds
    pushw %cs
    popw %es
    cld
    pushl %edx                          // printer, in DX
    pushl %eax                          // character, in AL
    movb %ah, %al
    pushl %eax                          // function, in the low byte
    calll *resident_printer_handler
    movb %al, %dl                       // EDX comes back last
    addw $12, %sp
    popw %es
    popw %ds
    popl %eax
    movb %dl, %ah
    popl %ecx
    popl %edx
    lssl %cs:resident_interrupted_esp, %esp
    movw $0, %cs:resident_interrupted_ss
    iretw

    // A request that arrives while the handler runs (from an interrupt that
    // the handler let in, a timer tick asking the printer's status, say)
    // finds the stack and the saved SS:ESP in use: it goes on untouched to
    // the previous printer service, registers and all, as if the handler
    // were not there.
2:  ljmpw *%cs:resident_previous_handler

    // The entry's own data, after the resident part's image: the installer
    // sets the handler once the part is in its place. The interrupted
    // SS:ESP is kept as LSS reads it, the offset first; the SS word is 0
    // while no request is in the handler (no caller's stack lies in the
    // interrupt table's segment), and tells the entry so. The entry's stack
    // follows (quillix.ld sizes it).
    .section .resident.bss, "aw", @nobits
    .globl resident_printer_handler
resident_printer_handler:
    .skip 4
resident_interrupted_esp:
    .skip 4
    .globl resident_interrupted_ss
resident_interrupted_ss:
    .skip 2
    .globl resident_previous_handler
resident_previous_handler:
    .skip 4
