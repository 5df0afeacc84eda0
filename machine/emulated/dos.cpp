// DOS console, drive, vector and terminate services of the emulated PC.
#include "machine/dos.h"
#include "machine/vectors.h"
#include "machine/emulated/dos_services.h"
#include "machine/emulated/pc.h"

#include <cstring>

namespace machine::service {

// Carries out DOS calls against whichever emulated PC is current, reading and changing that PC's
// state in place. The console, default-drive and dos_ vector calls pass through
// dos_service_entry() before they act, while vector_read and vector_write reach the same vectors
// without it. Ending the program and module_service hand control to the PC itself, through end()
// and call_interrupt().
void dos_print(const char* dollar_text) {
    auto& pc = emulated::current_pc();
    pc.dos_service_entry();
    // Only '$' stops the loop, and it is not written; a zero byte is output like any other.
    for (const char* p = dollar_text; *p != '$'; p++) pc.console_write(*p);
}

void dos_put_character(uint8_t character) {
    auto& pc = emulated::current_pc();
    pc.dos_service_entry();
    pc.console_write(static_cast<char>(character));
}

uint8_t dos_get_default_drive() {
    emulated::current_pc().dos_service_entry();
    return emulated::current_pc().state().default_drive;
}

void dos_select_drive(uint8_t drive) {
    auto& pc = emulated::current_pc();
    pc.dos_service_entry();
    // An unknown drive leaves the default as it was and the caller is not told;
    // dos_get_default_drive() shows the outcome.
    if (pc.drive_exists(drive)) pc.state().default_drive = drive;
}

bool dos_drive_exists(uint8_t drive) {
    auto& pc = emulated::current_pc();
    pc.dos_service_entry();
    return pc.drive_exists(drive);
}

FarPtr dos_get_vector(uint8_t interrupt_number) {
    emulated::current_pc().dos_service_entry();
    return emulated::current_pc().vector(interrupt_number);
}

void dos_set_vector(uint8_t interrupt_number, FarPtr handler) {
    emulated::current_pc().dos_service_entry();
    emulated::current_pc().set_vector(interrupt_number, handler);
}

void dos_terminate(uint8_t status) {
    emulated::current_pc().end(emulated::RunState::Terminated, status);
}

}  // namespace machine::service

namespace machine {

// The routine stands behind an entry in the program's code segment, whose
// address goes to PSP offset 0Ah; DOS's end goes there (EmulatedPc::end).
void set_terminate_routine(TerminateRoutine routine) {
    auto& pc = emulated::current_pc();
    // 10h paragraphs are the 256 bytes of the prefix: with the prefix at 1000h the entry is
    // 1010:0000.
    FarPtr entry{0x0000, static_cast<uint16_t>(pc.state().frame.psp_segment + 0x10)};
    pc.install_host_handler(entry, [routine](emulated::Registers&) { routine(); });
    std::memcpy(pc.linear(pc.state().frame.psp_segment * 16u + emulated::PSP_TERMINATE_ADDRESS), &entry, 4);
}

FarPtr vector_read(uint8_t interrupt_number) {
    return emulated::current_pc().vector(interrupt_number);
}

void vector_write(uint8_t interrupt_number, FarPtr handler) {
    emulated::current_pc().set_vector(interrupt_number, handler);
}

uint16_t module_service(uint8_t function, uint8_t subfunction) {
    emulated::Registers regs;
    // Function goes to AH and subfunction to AL: 12h and 34h make AX 1234h.
    regs.ax = static_cast<uint16_t>(function << 8 | subfunction);
    emulated::current_pc().call_interrupt(0xF3, regs);
    return regs.bx;
}

}  // namespace machine
