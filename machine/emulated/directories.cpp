// The current directory on the emulated PC: a drive is one host folder, its
// root, and that is the only directory a drive can be in.
#include "machine/directories.h"

#include <sys/stat.h>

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

uint8_t dos_folder_identity(uint8_t drive, FolderIdentity* identity) {
    auto& pc = emulated::current_pc();
    uint8_t number = drive == 0 ? pc.state().default_drive : static_cast<uint8_t>(drive - 1);
    *identity = {{0, 0}};
    struct stat st;
    if (!pc.drive_exists(number) || stat(pc.drive_folder(number).c_str(), &st) != 0) return REFUSED;
    auto device = static_cast<uint64_t>(st.st_dev);
    auto inode = static_cast<uint64_t>(st.st_ino);
    identity->digest[0] = static_cast<uint32_t>(device ^ (device >> 32)) | 0x80000000u;
    identity->digest[1] = static_cast<uint32_t>(inode ^ (inode >> 32));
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
