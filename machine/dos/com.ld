/* A .COM program: one segment, code and data from offset 100h after the PSP.
 * A placed interrupt handler is gathered and given its room as in kz.ld. */
OUTPUT_FORMAT(binary)

SECTIONS
{
    .text 0x100 : {
        KEEP(*(.entry))
        __placed_start = .;
        KEEP(*(.text.placed_entry))
        *(.text.placed_handler)
        __placed_end = .;
        *(.text .text.*)
        *(.rodata .rodata.*)
        *(.data .data.*)
        . = ALIGN(2);
    }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(2);
        __placed_room = .;
        . += __placed_end - __placed_start + PLACED_STATE_MAX_BYTES;
        . = ALIGN(16);
        __bss_end = .;
    }
    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.group)
        *(__patchable_function_entries)
    }
    .init_array (NOLOAD) : { *(.init_array .init_array.* .ctors .ctors.*) }
}

/* As machine/interrupt_handler.h has it. */
PLACED_STATE_MAX_BYTES = 16;

ASSERT(SIZEOF(.init_array) == 0, "a tool has global constructors, which nothing would run")
ASSERT(__bss_end <= 0xF000, "a tool leaves no room for its stack")
