// DOS console, drive, vector and end-of-program services of the real PC
// (interrupts 21h and 20h), and the vector table at segment 0.
#include "machine/dos.h"
#include "machine/dos/interrupt.h"
#include "machine/memory.h"
#include "machine/vectors.h"

namespace machine {

using dos::call_interrupt;
using dos::call_interrupt_failed;
using dos::Registers;

void dos_print(const char* dollar_text) {
    Registers r;
    r.ax = 0x0900;
    r.dx = dos::offset_of(dollar_text);
    call_interrupt<0x21>(r);
}

void dos_put_character(uint8_t character) {
    Registers r;
    r.ax = 0x0200;
    r.dx = character;
    call_interrupt<0x21>(r);
}

uint8_t dos_get_default_drive() {
    Registers r;
    r.ax = 0x1900;
    call_interrupt<0x21>(r);
    return dos::low(r.ax);
}

void dos_select_drive(uint8_t drive) {
    Registers r;
    r.ax = 0x0E00;
    r.dx = drive;
    call_interrupt<0x21>(r);
}

// DOSBox selects A: and B: whatever is mounted there, so the selection
// alone does not tell; IOCTL 4408h (removable media?) answers "invalid
// drive" (0Fh) for a drive DOS does not have, in DOSBox as in DOS, and
// never reads the disk. Another failure (a network drive, a DOS before 3.0)
// leaves the selection to decide.
bool dos_drive_exists(uint8_t drive) {
    constexpr uint16_t INVALID_DRIVE = 0x0F;
    Registers r;
    r.ax = 0x4408;
    r.bx = static_cast<uint16_t>(drive + 1);
    if (call_interrupt_failed<0x21>(r) && r.ax == INVALID_DRIVE) return false;
    uint8_t previous = dos_get_default_drive();
    dos_select_drive(drive);
    bool present = dos_get_default_drive() == drive;
    dos_select_drive(previous);
    return present;
}

FarPtr dos_get_vector(uint8_t interrupt_number) {
    // Function 35h answers in ES:BX.
    uint16_t segment;
    uint16_t offset;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w1\n\tpopw %%es"
                 : "=b"(offset), "=r"(segment)
                 : "a"(dos::word_of(0x35, interrupt_number))
                 : "cc", "memory");
    return {offset, segment};
}

void dos_set_vector(uint8_t interrupt_number, FarPtr handler) {
    // Function 25h takes the handler in DS:DX.
    asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(dos::word_of(0x25, interrupt_number)), "d"(handler.offset), "r"(handler.segment)
                 : "cc", "memory");
}

void dos_terminate(uint8_t status) {
    if (status == 0) {
        // Interrupt 20h ends the program whose PSP is the code segment, so it
        // runs from offset 0 of the PSP, where DOS put an INT 20h.
        uint16_t psp = program_frame().psp_segment;
        asm volatile("pushw %0\n\tpushw $0\n\tlretw" : : "r"(psp));
    }
    Registers r;
    r.ax = dos::word_of(0x4C, status);
    call_interrupt<0x21>(r);
    __builtin_unreachable();
}

FarPtr vector_read(uint8_t interrupt_number) {
    FarPtr slot{static_cast<uint16_t>(interrupt_number * 4u), 0};
    FarPtr vector;
    vector.offset = dos::far_read_word(slot);
    slot.offset = static_cast<uint16_t>(slot.offset + 2);
    vector.segment = dos::far_read_word(slot);
    return vector;
}

void vector_write(uint8_t interrupt_number, FarPtr handler) {
    FarPtr slot{static_cast<uint16_t>(interrupt_number * 4u), 0};
    dos::far_write_word(slot, handler.offset);
    slot.offset = static_cast<uint16_t>(slot.offset + 2);
    dos::far_write_word(slot, handler.segment);
}

uint16_t module_service(uint8_t function, uint8_t subfunction) {
    Registers r;
    r.ax = dos::word_of(function, subfunction);
    call_interrupt<0xF3>(r);
    return r.bx;
}

}  // namespace machine
