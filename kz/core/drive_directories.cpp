#include "kz/core/drive_directories.h"

#include "runtime/text.h"

namespace kz {

namespace {

constexpr uint16_t DRIVES = 8;
constexpr uint16_t PATH_BYTES = 3 + FOLDER_BYTES;  // "D:\" and the folder

// The directory of each drive before kz changed it; kept_drives has bit n
// set once drive n's is kept.
char kept_folders[DRIVES][FOLDER_BYTES];
uint8_t kept_drives;

bool kept(uint8_t drive) { return ((kept_drives >> drive) & 1) != 0; }

// "D:\FOLDER" for function 3Bh.
void make_path(uint8_t drive, const char* folder, char* path) {
    path[0] = static_cast<char>('A' + drive);
    path[1] = ':';
    path[2] = '\\';
    runtime::text_copy(path + 3, folder);
}

bool change_directory(uint8_t drive, const char* folder) {
    char path[PATH_BYTES];
    make_path(drive, folder, path);
    return machine::dos_set_directory(path) == 0;
}

}  // namespace

bool drive_directory(uint8_t drive, char* folder) {
    bool known = machine::dos_get_directory(static_cast<uint8_t>(drive + 1), folder) == 0;
    if (!known) folder[0] = '\0';
    return known;
}

bool found_directory(uint8_t drive, char* folder) {
    if (drive >= DRIVES || !kept(drive)) return drive_directory(drive, folder);
    runtime::text_copy(folder, kept_folders[drive]);
    return true;
}

bool set_drive_directory(uint8_t drive, const char* folder) {
    if (drive >= DRIVES) return false;
    char now[FOLDER_BYTES];
    if (!drive_directory(drive, now)) return false;
    if (runtime::text_compare(now, folder) == 0) return true;
    if (!kept(drive)) {
        runtime::text_copy(kept_folders[drive], now);
        kept_drives = static_cast<uint8_t>(kept_drives | (1u << drive));
    }
    return change_directory(drive, folder);
}

// Only a directory that differs is changed: a drive's disk is not touched
// for every command.
void restore_drive_directory(uint8_t drive) {
    if (drive < DRIVES && kept(drive)) set_drive_directory(drive, kept_folders[drive]);
}

void restore_drive_directories() {
    for (uint8_t drive = 0; drive < DRIVES; drive++) restore_drive_directory(drive);
}

}  // namespace kz
