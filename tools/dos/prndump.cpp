// PRNDUMP: "PRNDUMP D:\NAME.PRN" writes the bytes that the resident printer
// capture (PRNCAP) holds to the file.
#include "machine/dos.h"
#include "machine/memory.h"
#include "tools/dos/common/capture.h"
#include "tools/dos/common/tool.h"

namespace {

// Distance from the record's start to its captured bytes; signature, length and lost must all lie
// within it, since only this much is copied in.
constexpr uint16_t HEADER_BYTES = 12;

}  // namespace

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    if (arguments.count != 1) tool::fail("usage: PRNDUMP D:\\NAME.PRN");
    // The vector serves as a data pointer: PRNCAP stores its record's address there, not a
    // handler's.
    machine::FarPtr record = machine::dos_get_vector(tool::CAPTURE_INTERRUPT);
    tool::CaptureRecord header;
    machine::far_copy_in(&header, record, HEADER_BYTES);
    // Without PRNCAP the vector may point anywhere, so length and lost mean nothing until the
    // signature matches.
    for (uint16_t i = 0; i < sizeof header.signature; i++) {
        if (header.signature[i] != tool::CAPTURE_SIGNATURE[i]) tool::fail("PRNDUMP: no capture is resident");
    }
    // Tested before file_create, so an incomplete capture produces no file.
    if (header.lost != 0) tool::fail("PRNDUMP: the capture overflowed");
    int16_t handle = tool::file_create(arguments.words[0]);
    if (handle < 0) tool::fail("PRNDUMP: cannot write");
    machine::FarPtr bytes{static_cast<uint16_t>(record.offset + HEADER_BYTES), record.segment};
    // A short write, as on a full disk, makes the counts differ and ends in exit status 1.
    bool ok = tool::file_write_far(handle, bytes, header.length) == static_cast<int16_t>(header.length);
    tool::file_close(handle);
    return ok ? 0 : 1;
}
