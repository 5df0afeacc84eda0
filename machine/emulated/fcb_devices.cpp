// DOS's character devices behind control blocks: a name that is a device's
// (CON, PRN, AUX, NUL, LPT1 to LPT3, COM1 to COM4, CLOCK$, whatever its
// extension) opens the device on every drive, and never a host file. What
// is written to CON goes to the console record, to PRN and LPTn to that
// printer (its sink as it is written, or else its output), and to the others nowhere; reading any of them ends at once.
#include <cstring>

#include "machine/emulated/file_services.h"
#include "machine/emulated/pc.h"

namespace emulated {

namespace {

struct DeviceName {
    const char* name;  // blank-padded to 8
    Device device;
    uint16_t printer;  // for Device::Printer
};

const DeviceName DEVICES[] = {
    {"CON     ", Device::Console, 0}, {"PRN     ", Device::Printer, 0}, {"LPT1    ", Device::Printer, 0},
    {"LPT2    ", Device::Printer, 1}, {"LPT3    ", Device::Printer, 2}, {"NUL     ", Device::Nowhere, 0},
    {"AUX     ", Device::Nowhere, 0}, {"COM1    ", Device::Nowhere, 0}, {"COM2    ", Device::Nowhere, 0},
    {"COM3    ", Device::Nowhere, 0}, {"COM4    ", Device::Nowhere, 0}, {"CLOCK$  ", Device::Nowhere, 0},
};

const DeviceName* device_named(const DosName& name) {
    for (const DeviceName& d : DEVICES) {
        if (std::memcmp(name.bytes, d.name, 8) == 0) return &d;
    }
    return nullptr;
}

}  // namespace

Device device_of(const DosName& name) {
    const DeviceName* d = device_named(name);
    return d ? d->device : Device::None;
}

uint16_t device_printer(const DosName& name) {
    const DeviceName* d = device_named(name);
    return d ? d->printer : 0;
}

bool device_write(const OpenFile& file, const uint8_t* bytes, size_t count) {
    auto& pc = current_pc();
    if (file.device == Device::Console) {
        for (size_t i = 0; i < count; i++) pc.console_write(static_cast<char>(bytes[i]));
    } else if (file.device == Device::Printer) {
        const char* text = reinterpret_cast<const char*>(bytes);
        if (PrinterSink* sink = pc.printer_sink()) return count == 0 || sink->take(text, count, file.printer);
        pc.printer_output(file.printer).append(text, count);
    }
    return true;
}

}  // namespace emulated
