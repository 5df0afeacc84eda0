/* A link that keeps only the resident part of a program: ld refuses it when
 * resident code or data refers to anything outside (a call into the
 * installer, a constant or a jump table in .rodata, a compiler helper),
 * which DOS takes back at the stay-resident exit. Its output is thrown away.
 */
OUTPUT_FORMAT(binary)

SECTIONS
{
    .resident 0x60 : {
        __resident_start = .;
        KEEP(*(.resident.data))
        KEEP(*(.resident.entry))
        *(.resident.text)
        __resident_image_end = .;
        *(.resident.bss)
        resident_stack_bottom = .;
        . += 4;
        resident_stack_top = .;
        __resident_end = .;
    }
    __resident_paragraphs = __resident_start / 16;
    /DISCARD/ : { *(*) }
}
