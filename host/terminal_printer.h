// The printer of kz in the terminal: what kz copies to PRN or LPT1 to LPT3
// goes where KZ_PRINTER says, one job per copy.
//
// KZ_PRINTER names a device file (a character device such as /dev/usb/lp0,
// or a named pipe), which each job is written to, or else a command, which
// /bin/sh runs for each job with the job's bytes on its standard input
// ("lp", or "quillix | lp" to print through the printer filter). The
// command's output goes to /dev/null, so that it never writes over kz's
// screen. Unset or empty, there is no printer: DOS finds it not ready, and
// a copy to it is refused.
#pragma once
#include <string>

#include "machine/emulated/pc.h"

namespace host {

class TerminalPrinter : public emulated::PrinterSink {
public:
    explicit TerminalPrinter(std::string destination) : destination_(std::move(destination)) {}
    bool ready(uint16_t printer) override;
    // Sends the job and empties bytes; false when the device could not be
    // written or the command failed.
    bool job_done(std::string& bytes, uint16_t printer) override;

private:
    std::string destination_;  // KZ_PRINTER's value
};

}  // namespace host
