// The current directory of a drive on the real PC (interrupt 21h, functions
// 47h and 3Bh); both report a failure in the carry flag.
#include "machine/directories.h"

#include "machine/dos/interrupt.h"

namespace machine {

using dos::Registers;

uint8_t dos_get_directory(uint8_t drive, char* path) {
    Registers r;
    r.ax = 0x4700;
    r.dx = drive;
    r.si = dos::offset_of(path);
    return dos::call_interrupt_failed<0x21>(r) ? 0xFF : 0x00;
}

namespace {

// The name whose true name tells a drive's current directory, and room for
// that true name (DOS writes at most 128 bytes).
char folder_probe[] = "A:X";
char folder_true_name[128];

// Two 32-bit digests of the text (FNV-1a from two starting points).
void digest_text(const char* text, uint16_t length, FolderIdentity* identity) {
    uint32_t first = 2166136261u, second = 0x9E3779B9u;
    for (uint16_t i = 0; i < length; i++) {
        auto c = static_cast<uint8_t>(text[i]);
        first = (first ^ c) * 16777619u;
        second = (second ^ c) * 16777619u + 1u;
    }
    identity->digest[0] = first | 1u;
    identity->digest[1] = second;
}

}  // namespace

// Function 60h on a name in the drive's current directory gives the drive,
// folder and name that it resolves to; the folder is that true name up to
// its last backslash.
uint8_t dos_folder_identity(uint8_t drive, FolderIdentity* identity) {
    *identity = {{0, 0}};
    uint8_t number = drive;
    if (number == 0) {
        Registers d;
        d.ax = 0x1900;
        dos::call_interrupt<0x21>(d);
        number = static_cast<uint8_t>(dos::low(d.ax) + 1);
    }
    folder_probe[0] = static_cast<char>('A' + number - 1);
    folder_true_name[0] = '\0';
    Registers r;
    r.ax = 0x6000;
    r.si = dos::offset_of(folder_probe);
    r.di = dos::offset_of(folder_true_name);
    dos::call_interrupt<0x21>(r);
    uint16_t end = 0;
    for (uint16_t i = 0; i < sizeof folder_true_name && folder_true_name[i] != '\0'; i++) {
        if (folder_true_name[i] == '\\') end = i;
    }
    if (end == 0) return 0xFF;
    digest_text(folder_true_name, end, identity);
    return 0x00;
}

uint8_t dos_set_directory(const char* path) {
    Registers r;
    r.ax = 0x3B00;
    r.dx = dos::offset_of(path);
    return dos::call_interrupt_failed<0x21>(r) ? 0xFF : 0x00;
}

}  // namespace machine
