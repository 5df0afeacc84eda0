/* KZ.EXE: a small-model DOS .EXE made by the linker alone.
 *
 * The code is a segment of its own, linked at address 0 and loaded right
 * after the 32-byte header. The data segment (constants, initialised data,
 * then the zero-initialised data, which the file does not hold) is linked at
 * address 0 again and loaded after the code, padded to a paragraph. The two
 * address ranges overlap on purpose, hence --no-check-sections. There are no
 * relocations: kz_entry.S finds the data segment from CS.
 */
OUTPUT_FORMAT(binary)

SECTIONS
{
    .header 0 : AT(0) {
        SHORT(0x5A4D)                                   /* "MZ" */
        SHORT(__file_bytes % 512)                       /* bytes in the last page */
        SHORT((__file_bytes + 511) / 512)               /* pages of 512 bytes */
        SHORT(0)                                        /* relocations */
        SHORT(HEADER_BYTES / 16)                        /* header paragraphs */
        SHORT((__static_end - __data_file_bytes + MINIMUM_STACK + 15) / 16)  /* extra paragraphs needed */
        SHORT(0xFFFF)                                   /* extra paragraphs wanted: all */
        SHORT(__code_paragraphs)                        /* SS, relative */
        SHORT(__static_end + MINIMUM_STACK)             /* SP */
        SHORT(0)                                        /* checksum */
        SHORT(0)                                        /* IP */
        SHORT(0)                                        /* CS, relative */
        SHORT(0x1C)                                     /* relocation table */
        SHORT(0)                                        /* overlay */
        LONG(0)
    }

    .text 0 : AT(HEADER_BYTES) {
        KEEP(*(.entry))
        /* A placed interrupt handler: the stub and the routines that are
           copied into the data segment together. */
        __placed_start = .;
        KEEP(*(.text.placed_entry))
        *(.text.placed_handler)
        __placed_end = .;
        /* Called from every routine's entry once KZ.EXE is patched, and
           from nothing before. */
        KEEP(*(.text.entry_hook))
        *(.text .text.*)
        . = ALIGN(16);
    }
    __code_paragraphs = SIZEOF(.text) / 16;

    .data 0 : AT(HEADER_BYTES + SIZEOF(.text)) {
        /* Nothing lies at offset 0, where a null pointer points: the
           compiler, and every test of a pointer against null, take no
           object to be there. */
        SHORT(0)
        *(.rodata .rodata.*)
        *(.data .data.*)
        . = ALIGN(2);
    }
    __data_file_bytes = SIZEOF(.data);
    __file_bytes = HEADER_BYTES + SIZEOF(.text) + SIZEOF(.data);

    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(2);
        __placed_room = .;
        . += __placed_end - __placed_start + PLACED_STATE_MAX_BYTES;
        . = ALIGN(2);
        __bss_end = .;
    }
    __static_end = __bss_end;

    /* Where each routine's entry pad stands, for tools/dos/patch-entry-checks:
       kept in KZ.ELF, never in the file (dos.mk leaves it out). */
    .entry_checks 0 : AT(0x100000) { *(__patchable_function_entries) }

    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.group)
    }

    .init_array (NOLOAD) : { *(.init_array .init_array.* .ctors .ctors.*) }
}

HEADER_BYTES = 32;
/* The least stack DOS must give above the static data for kz to start. */
MINIMUM_STACK = 0x1000;
/* As machine/interrupt_handler.h has it. */
PLACED_STATE_MAX_BYTES = 16;

ASSERT(SIZEOF(.text) <= 0x10000, "kz's code is larger than a segment")
ASSERT(__static_end + MINIMUM_STACK <= 0x10000, "kz's static data leaves no room in its segment")
ASSERT(SIZEOF(.init_array) == 0, "kz has global constructors, which nothing would run")
