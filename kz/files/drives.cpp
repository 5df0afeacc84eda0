#include "kz/files/drives.h"

namespace kz {

char drive_name[3] = {'A', ':', '\0'};

namespace {

uint8_t changed_drives;

}  // namespace

void note_drive_change(char drive_letter) {
    int16_t drive = static_cast<int16_t>(drive_letter - 'A');
    if (drive >= 0 && drive <= static_cast<int16_t>(MAX_DRIVE)) changed_drives |= static_cast<uint8_t>(1u << drive);
}

uint8_t take_drive_changes() {
    uint8_t changes = changed_drives;
    changed_drives = 0;
    return changes;
}

bool drive_changes_noted() { return changed_drives != 0; }

}  // namespace kz
