// The current directory of a drive on the real PC (interrupt 21h, functions
// 47h and 3Bh); both report a failure in the carry flag.
#include "machine/directories.h"

#include "machine/dos/dosbox.h"
#include "machine/dos/find.h"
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

// The drive (1 = A) that a drive argument names, 0 the default drive.
uint8_t drive_number(uint8_t drive) {
    if (drive != 0) return drive;
    Registers d;
    d.ax = 0x1900;
    dos::call_interrupt<0x21>(d);
    return static_cast<uint8_t>(dos::low(d.ax) + 1);
}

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
    uint8_t number = drive_number(drive);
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

namespace {

// "D:*.*" for function 4Eh.
char every_name[] = "A:*.*";
// Room for the pattern of a path that DOSBox would refuse.
char directory_pattern[DIRECTORY_PATH_BYTES + 4];

}  // namespace

// Function 4Eh for every name, folders and hidden files among them: a
// folder below the root always holds "." and so finds something, a root
// may find nothing (02h or 12h); any other failure is a directory DOS could
// not read (DOSBox answers 03h for a host folder it may not list). The
// program's transfer area is put back.
bool dos_directory_readable(uint8_t drive) {
    constexpr uint16_t FILE_NOT_FOUND = 0x02, NO_MORE_FILES = 0x12;
    constexpr uint16_t EVERY_ENTRY = 0x16;  // hidden, system, directory
    uint8_t number = drive_number(drive);
    every_name[0] = static_cast<char>('A' + number - 1);
    dos::FindArea area;
    uint16_t result = dos::find_first(every_name, EVERY_ENTRY, &area);
    return result == 0 || result == FILE_NOT_FOUND || result == NO_MORE_FILES;
}

// DOSBox refuses a path with a byte from 80h on (find.h): there the
// directory is set through the path's pattern, when that reaches the
// folder and no other.
uint8_t dos_set_directory(const char* path) {
    if (dos::under_dosbox() && dos::refused_under_dosbox(path)) {
        if (!dos::folder_path_pattern(path, directory_pattern, sizeof directory_pattern)) return 0xFF;
        path = directory_pattern;
    }
    Registers r;
    r.ax = 0x3B00;
    r.dx = dos::offset_of(path);
    return dos::call_interrupt_failed<0x21>(r) ? 0xFF : 0x00;
}

}  // namespace machine

namespace machine {

namespace {

uint8_t path_service(uint16_t function, const char* path) {
    Registers r;
    r.ax = function;
    r.dx = dos::offset_of(path);
    return dos::call_interrupt_failed<0x21>(r) ? 0xFF : 0x00;
}

}  // namespace

uint8_t dos_make_directory(const char* path) { return path_service(0x3900, path); }

uint8_t dos_remove_directory(const char* path) { return path_service(0x3A00, path); }

// DS:DX the old path, ES:DI (ES is DS) the new one.
uint8_t dos_move_file(const char* from, const char* to) {
    Registers r;
    r.ax = 0x5600;
    r.dx = dos::offset_of(from);
    r.di = dos::offset_of(to);
    return dos::call_interrupt_failed<0x21>(r) ? 0xFF : 0x00;
}

}  // namespace machine
