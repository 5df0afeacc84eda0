// The current directory on the emulated PC: a drive is one host folder, its
// root, and that is the only directory a drive can be in.
#include "machine/directories.h"

#include "machine/emulated/pc.h"

namespace machine {

namespace {

constexpr uint8_t DONE = 0x00;
constexpr uint8_t REFUSED = 0xFF;

}  // namespace

uint8_t dos_get_directory(uint8_t drive, char* path) {
    auto& pc = emulated::current_pc();
    uint8_t number = drive == 0 ? pc.state().default_drive : static_cast<uint8_t>(drive - 1);
    if (!pc.drive_exists(number)) return REFUSED;
    path[0] = '\0';
    return DONE;
}

uint8_t dos_set_directory(const char* path) {
    auto& pc = emulated::current_pc();
    uint8_t number = pc.state().default_drive;
    if (path[0] != '\0' && path[1] == ':') {
        number = static_cast<uint8_t>((path[0] | 0x20) - 'a');
        path += 2;
    }
    if (!pc.drive_exists(number)) return REFUSED;
    return (path[0] == '\\' || path[0] == '/') && path[1] == '\0' ? DONE : REFUSED;
}

}  // namespace machine
