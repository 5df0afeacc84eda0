#include "kz/core/drives.h"

namespace kz {

char drive_name[3] = {'A', ':', '\0'};
const char FOLDER_GONE[] = "Folder Not Found";

namespace {

// The change noted for each drive since the last take; a drive letter of 0:
// none.
FolderChange noted[MAX_DRIVE + 1];
machine::FolderIdentity expected[MAX_DRIVE + 1];

bool known(const machine::FolderIdentity& folder) { return (folder.digest[0] | folder.digest[1]) != 0; }

int16_t drive_number(char drive_letter) {
    int16_t drive = static_cast<int16_t>(drive_letter - 'A');
    return drive >= 0 && drive <= static_cast<int16_t>(MAX_DRIVE) ? drive : -1;
}

}  // namespace

machine::FolderIdentity drive_folder(char drive_letter) {
    machine::FolderIdentity identity{{0, 0}};
    machine::dos_folder_identity(static_cast<uint8_t>(drive_letter - 'A' + 1), &identity);
    return identity;
}

void expect_drive_folder(char drive_letter, const machine::FolderIdentity& folder) {
    int16_t drive = drive_number(drive_letter);
    if (drive >= 0) expected[drive] = folder;
}

bool drive_folder_expected(char drive_letter) {
    int16_t drive = drive_number(drive_letter);
    if (drive < 0 || !known(expected[drive])) return true;
    return machine::same_folder(expected[drive], drive_folder(drive_letter));
}

void note_drive_change(char drive_letter) {
    int16_t drive = static_cast<int16_t>(drive_letter - 'A');
    if (drive < 0 || drive > static_cast<int16_t>(MAX_DRIVE)) return;
    noted[drive] = {drive_letter, drive_folder(drive_letter)};
}

uint16_t take_drive_changes(FolderChange* changes) {
    uint16_t count = 0;
    for (FolderChange& change : noted) {
        if (change.drive_letter == 0) continue;
        changes[count++] = change;
        change = {0, {{0, 0}}};
    }
    return count;
}

bool drive_changes_noted() {
    for (const FolderChange& change : noted) {
        if (change.drive_letter != 0) return true;
    }
    return false;
}

}  // namespace kz
