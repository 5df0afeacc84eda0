// The drives that commands act on: the drive of the list, which a name
// without a drive is on, and the notices of changes that a command below the
// browser (the viewer's block put) leaves for the browser's tables.
#pragma once
#include <cstdint>

namespace kz {

constexpr uint16_t MAX_DRIVE = 7;  // highest drive accepted (H)

// "A:" with the letter of the drive shown; a name without a drive is there.
extern char drive_name[3];

// Records that a file of the drive (a letter A to H) was written, created,
// renamed or deleted, for the browser to mark its tables stale.
void note_drive_change(char drive_letter);
// The drives noted since the last call, as bits (bit 0: A), and forgets them.
uint8_t take_drive_changes();
// Whether a change is noted and not yet taken.
bool drive_changes_noted();

}  // namespace kz
