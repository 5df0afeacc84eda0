/* QUILLIX.COM: a .COM whose image begins with its resident part.
 *
 *   0100h  a near jump to the installer's entry, then the resident entry's
 *          variables, up to 0110h
 *   0110h  the resident part (__resident_start, at a paragraph): the
 *          FilterBlock first, then the interrupt 17h entry, the handler's
 *          code and the entry's stack
 *          __resident_end: what the stay-resident exit keeps, counted from
 *          the PSP's start
 *   after  the installer: the entry, its code, constants and data, given
 *          back to DOS
 *
 * The vector of interrupt 17h is (PSP + __resident_paragraphs) :
 * (entry - __resident_start), so that the FilterBlock's signature stands at
 * offset 0 of the vector's segment.
 */
OUTPUT_FORMAT(binary)

SECTIONS
{
    .text 0x100 : {
        BYTE(0xE9) SHORT(_start - 0x103)
        KEEP(*(.resident.front))
        __front_end = .;
        . = ALIGN(16);
        __resident_start = .;
        KEEP(*(.resident.data))
        KEEP(*(.resident.entry))
        *(.resident.text)
        *(.resident.stack)
        __resident_end = .;
        KEEP(*(.entry))
        *(.text .text.*)
        *(.rodata .rodata.*)
        *(.data .data.*)
        . = ALIGN(2);
    }
    __resident_paragraphs = __resident_start / 16;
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

ASSERT(__front_end <= 0x110, "the resident entry's variables do not fit before the resident part")
ASSERT(_ZN7quillix14resident_blockE == __resident_start, "the FilterBlock is not the first of the resident part")
ASSERT(SIZEOF(.init_array) == 0, "quillix has global constructors, which nothing would run")
ASSERT(__bss_end <= 0xF000, "quillix leaves no room for its stack")
