// The emulated PC's printers: the printer services that sit behind
// interrupt 17h (the BIOS's and resident programs' entries), what reached
// each printer device, and the sink that takes it on.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "machine/emulated/pc_state.h"
#include "machine/printer.h"

namespace emulated {

class EmulatedPc;

// Where what is written to the printer devices (PRN, LPT1 to LPT3) goes on
// from printer_output. Without one, every printer is ready and its bytes
// stay there for a test to read.
class PrinterSink {
public:
    virtual ~PrinterSink() = default;
    // Whether printer n (0 for LPT1) takes output. DOS's open and create of
    // a printer that does not fail, as when DOS finds it not ready.
    virtual bool ready(uint16_t printer) = 0;
    // Bytes written to an open printer device, passed on as they come (a job
    // is never held whole). False when the printer did not take them all: the
    // write fails as a DOS write to a printer that is not ready does, and so
    // does the rest of the job.
    virtual bool take(const char* bytes, size_t count, uint16_t printer) = 0;
    // A printer device was closed: its job ends. False when the job failed
    // (its bytes were not all taken, or the printer refused them at the end).
    virtual bool job_done(uint16_t printer) = 0;
};

// A printer service reached by a plain call: the BIOS's, or a resident
// program's handler with the data segment it runs with (0: any).
struct PrinterEntry {
    machine::PrinterHandler handler;
    uint16_t data_segment;
};

class PcPrinters {
public:
    explicit PcPrinters(PcState* state) : state_(state) {}

    // Printer services: an entry is callable both as a host handler and, from
    // printer_call, directly. printer_output is what reached each printer.
    void install_printer_entry(machine::FarPtr where, PrinterEntry entry);
    const PrinterEntry* printer_entry_at(machine::FarPtr where) const;
    uint8_t call_printer_entry(const PrinterEntry& entry, uint8_t function, uint8_t character,
                               uint16_t printer);
    std::string& printer_output(uint16_t printer) { return printer_output_[printer]; }
    // Hands the printer devices' output on to the sink (null: keeps it).
    void set_printer_sink(PrinterSink* sink) { printer_sink_ = sink; }
    PrinterSink* printer_sink() const { return printer_sink_; }

    // A resident module service at interrupt F3h that answers the status.
    void install_module_service(uint16_t status);

private:
    EmulatedPc& whole();  // the PC this is part of

    PcState* state_;
    std::vector<std::pair<uint32_t, PrinterEntry>> printer_entries_;
    std::array<std::string, PRINTER_COUNT> printer_output_;
    PrinterSink* printer_sink_ = nullptr;
};

// Puts the BIOS printer service at the bottom of the interrupt 17h chain:
// each character printed goes to the printer's output; every request
// answers a ready printer's status.
void install_bios_printer(EmulatedPc& pc);

// Whether the printer service at handler is the BIOS's, which takes every
// character for a printer it has alike and answers a ready printer.
bool is_bios_printer(const EmulatedPc& pc, machine::FarPtr handler, uint16_t printer);

// Interrupt 17h as a program calls it: through the vector, straight into the
// printer entry there when it is one (the printer pipeline's hot path).
uint8_t printer_interrupt(EmulatedPc& pc, uint8_t function, uint8_t character, uint16_t printer);

}  // namespace emulated
