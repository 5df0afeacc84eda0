// Calls into the BIOS printer service chain (interrupt 17h) on the real PC
// (machine/printer.h): each is an interrupt call, the flags pushed and then
// a 16-bit far call, which the service's IRET undoes; AH comes back.
//
// quillix's resident handler passes every byte on through these, so they
// live in its resident part, written small: the compiler's 16-bit code would
// take three times the room there. The arguments are reached through BP with
// 16-bit addressing, which needs no address-size prefix (the stack's ESP has
// a clear high half, so SP is the whole of it).

    .code16
    .section .resident.text, "ax"

// uint8_t printer_call(FarPtr handler, uint8_t function, uint8_t character, uint16_t printer)
    .globl _ZN7machine12printer_callENS_6FarPtrEhht
_ZN7machine12printer_callENS_6FarPtrEhht:
    pushl %ebp
    movw %sp, %bp
    movb 12(%bp), %ah
    movb 16(%bp), %al
    movw 20(%bp), %dx
    pushfw
    lcallw *8(%bp)
    movb %ah, %al
    popl %ebp
    retl

// uint8_t printer_send(FarPtr handler, const uint8_t* characters, uint16_t count,
//                      uint16_t printer, uint8_t status)
    .globl _ZN7machine12printer_sendENS_6FarPtrEPKhtth
_ZN7machine12printer_sendENS_6FarPtrEPKhtth:
    pushl %ebp
    movw %sp, %bp
    pushl %esi
    movw 12(%bp), %si           // the next character
    pushw $1                    // and on by one each time
    jmp print_run

// uint8_t printer_repeat(FarPtr handler, uint8_t character, uint16_t count,
//                        uint16_t printer, uint8_t status)
    .globl _ZN7machine14printer_repeatENS_6FarPtrEhtth
_ZN7machine14printer_repeatENS_6FarPtrEhtth:
    pushl %ebp
    movw %sp, %bp
    pushl %esi
    leaw 12(%bp), %si           // the character argument itself, over and over
    pushw $0

// Prints count characters from DS:SI, SI moving on by the step the entry
// pushed (at BP - 6); returns the status of the last, or the status
// argument when count is 0.
print_run:
    movb 24(%bp), %al
    movw 16(%bp), %cx
    jcxz 2f
1:  movb (%si), %al
    addw -6(%bp), %si
    movb $0, %ah
    movw 20(%bp), %dx
    pushw %cx
    pushfw
    lcallw *8(%bp)
    popw %cx
    loop 1b
    movb %ah, %al
2:  popw %dx                    // the step
    popl %esi
    popl %ebp
    retl
