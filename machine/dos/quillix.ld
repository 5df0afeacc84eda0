/* QUILLIX.COM: a .COM whose image begins with its resident part, which the
 * installer moves down over the program segment prefix's control-block
 * areas, command tail and default transfer area (machine/resident.h).
 *
 *   file, from 0100h  a near jump to the installer's entry, then the
 *                     resident part's image (__resident_load), then the
 *                     installer: the entry, its code, constants and data,
 *                     given back to DOS
 *   resident, 0060h   the resident part, linked where it runs
 *                     (__resident_start, the first paragraph after the
 *                     prefix's fields at 5Ch): the FilterBlock first, then
 *                     the interrupt 17h entry and the handler's code
 *                     (__resident_image_end), then the entry's variables and
 *                     stack, which the file does not hold
 *                     __resident_end: what the stay-resident exit keeps,
 *                     counted from the PSP's start
 *
 * The vector of interrupt 17h is (PSP + __resident_paragraphs) :
 * (entry - __resident_start), so that the FilterBlock's signature stands at
 * offset 0 of the vector's segment.
 */
OUTPUT_FORMAT(binary)

/* The entry's stack, sized from a measurement (the DOSBox suite and make
 * bench-dos fill it with a pattern, print long streams through the filter's
 * deepest paths while the timer ticks, and read the high-water mark): at
 * most 110 bytes, the deepest request (92 bytes: an abort printing a whole
 * command as typed, at the previous handler's far call) with a tick of
 * DOSBox's timer on top of it. RESIDENT_STACK_ALLOWANCE is
 * what the measurement cannot see, since the filter turns interrupts on and
 * the previous handler is not ours:
 *    32  a BIOS printer service's own registers (the IBM BIOS pushes 10
 *        bytes) and what it calls, beyond the capture tool's bare far call;
 *    48  a tick beyond DOSBox's own handler: the BIOS handler's registers
 *        and the handlers other programs hook to interrupt 1Ch;
 *    48  a key, which DOSBox without a display never delivers: the keyboard
 *        interrupt's frame and registers and its call of interrupt 15h,
 *        under which the timer may tick in turn.
 * The stack ends at a paragraph, so the kept block holds no padding. */
RESIDENT_STACK_MEASURED = 110;
RESIDENT_STACK_ALLOWANCE = 128;
RESIDENT_STACK_BYTES = RESIDENT_STACK_MEASURED + RESIDENT_STACK_ALLOWANCE;

SECTIONS
{
    .front 0x100 : {
        BYTE(0xE9) SHORT(_start - 0x103)
    }
    .resident 0x60 : AT(0x103) {
        __resident_start = .;
        KEEP(*(.resident.data))
        KEEP(*(.resident.entry))
        *(.resident.text)
        __resident_image_end = .;
    }
    __resident_load = LOADADDR(.resident);
    .resident.bss (NOLOAD) : {
        *(.resident.bss)
        resident_stack_bottom = .;
        . += RESIDENT_STACK_BYTES;
        . = ALIGN(16);
        resident_stack_top = .;
        __resident_end = .;
    }
    __resident_paragraphs = __resident_start / 16;
    .text __resident_load + SIZEOF(.resident) : AT(__resident_load + SIZEOF(.resident)) {
        KEEP(*(.entry))
        *quillix/filter.cpp.o(.text .text.*)
        __installer_hooked_code = .;
        *(.text .text.*)
        *(.rodata .rodata.*)
        *(.data .data.*)
        . = ALIGN(2);
    }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(16);
        __bss_end = .;
    }
    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.group)
    }
    .init_array (NOLOAD) : { *(.init_array .init_array.* .ctors .ctors.*) }
}

ASSERT(__resident_start % 16 == 0 && __resident_start >= 0x5C, "the resident part must begin at a paragraph after the prefix's fields")
ASSERT(__resident_load >= __resident_start, "the resident part's image lies below its place, and its move would overwrite it")
/* The entry's stack lies over the start of the installer's image: the
 * entry code and the filter's stream routines, which the installer has run
 * or never runs. A request that arrives once the vector is hooked (the done
 * message echoed to the printer) must find nothing there that still runs. */
ASSERT(__resident_end <= __installer_hooked_code, "the resident stack lies over installer code that runs after the hook")
ASSERT(_ZN7quillix14resident_blockE == __resident_start, "the FilterBlock is not the first of the resident part")
ASSERT(SIZEOF(.init_array) == 0, "quillix has global constructors, which nothing would run")
ASSERT(__bss_end <= 0xF000, "quillix leaves no room for its stack")
