// PRNCAP: a resident printer capture, installed in front of the BIOS
// printer service (interrupt 17h) before the printer filter is: every byte
// printed, on any printer, is kept in memory instead of printed, and PRNDUMP
// writes them to a file. Every service answers "ready" (90h: not busy,
// selected); nothing is passed on, since DOSBox has no printer and quits at
// a printer service it does not know.
#include "machine/dos.h"
#include "machine/dos/interrupt.h"
#include "tools/dos/common/capture.h"
#include "tools/dos/common/tool.h"

namespace {

constexpr uint8_t PRINTER_READY = 0x90;

tool::CaptureRecord capture;

}  // namespace

extern "C" bool tool_interrupt(tool::InterruptFrame* frame) {
    if (tool::ah_of(*frame) == 0x00) {
        if (capture.length < tool::CAPTURE_BYTES) {
            capture.bytes[capture.length++] = static_cast<uint8_t>(frame->eax);
        } else {
            capture.lost++;
        }
    }
    tool::set_ax(*frame, machine::dos::word_of(PRINTER_READY, static_cast<uint8_t>(frame->eax)));
    return false;
}

extern "C" int program_main() {
    for (uint16_t i = 0; i < sizeof capture.signature; i++) capture.signature[i] = tool::CAPTURE_SIGNATURE[i];
    machine::dos_set_vector(tool::CAPTURE_INTERRUPT, machine::dos::far_address_of(&capture));
    tool::hook_interrupt(0x17);
    tool::stay_resident(tool::program_paragraphs());
}
