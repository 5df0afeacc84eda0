// The drives that commands act on: the drive of the list, which a name
// without a drive is on, the folder a drive reaches, and the notices of
// changes that a command below the browser (the viewer's block put) leaves
// for the browser's tables. A change marks the tables of its folder, so that
// two drive letters on one folder (SUBST, one host folder mapped twice) see
// it both.
#pragma once
#include <cstdint>

#include "machine/directories.h"

namespace kz {

constexpr uint16_t MAX_DRIVE = 7;  // highest drive accepted (H)

// "A:" with the letter of the drive shown; a name without a drive is there.
extern char drive_name[3];
extern const char FOLDER_GONE[];  // "Folder Not Found"

// A change to the files of one folder, reached through a drive.
struct FolderChange {
    char drive_letter;               // the drive it was made through
    machine::FolderIdentity folder;  // the folder, as the machine tells it ({0, 0}: not known)
};

// The folder a name on the drive (a letter A to H) reaches: the drive's
// current directory, however the machine reaches it.
machine::FolderIdentity drive_folder(char drive_letter);
// The folder the drive's current directory is to be while its table is
// shown ({0, 0}: none is expected, or it cannot be told).
void expect_drive_folder(char drive_letter, const machine::FolderIdentity& folder);
// Whether the drive's current directory is the folder expected of it (true
// when none is): false once the host has taken that folder away, or put
// another one, or a link, under its name.
bool drive_folder_expected(char drive_letter);
// Records that a file of the drive (a letter A to H) was written, created,
// renamed or deleted, with the drive's folder, for the browser to mark the
// tables of that folder stale.
void note_drive_change(char drive_letter);
// The changes noted since the last call, one for each drive, into changes
// (room for MAX_DRIVE + 1); their count. They are forgotten.
uint16_t take_drive_changes(FolderChange* changes);
// Whether a change is noted and not yet taken.
bool drive_changes_noted();

}  // namespace kz
