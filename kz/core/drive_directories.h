// The drives' current directories. The control-block services act in the
// current directory of a drive, so a table of a folder is read, and its
// files are worked on, with its drive's directory set to that folder. The
// directory each drive had when kz first changed it is kept, and put back
// on every way out of kz.
#pragma once
#include <cstdint>

#include "machine/directories.h"

namespace kz {

// Bytes of a folder's path: DOS's own, without drive and leading "\" ("" for
// the root, "DOCS\LETTERS" below it), with its NUL.
constexpr uint16_t FOLDER_BYTES = machine::DIRECTORY_PATH_BYTES;

// The drive's (0 = A) current directory into folder (FOLDER_BYTES); false
// when the drive does not exist (folder is then "").
bool drive_directory(uint8_t drive, char* folder);
// The directory the drive had before kz first changed it (its current one
// while kz has not), into folder as drive_directory gives it.
bool found_directory(uint8_t drive, char* folder);
// Makes the folder the drive's current directory, unless it is already;
// the directory the drive had before kz first changed it is kept. False
// when DOS refuses (no such folder): the directory is then as it was.
bool set_drive_directory(uint8_t drive, const char* folder);
// Gives the drive back the directory it had before kz changed it, if kz did.
void restore_drive_directory(uint8_t drive);
// The same for every drive kz changed: on every way out.
void restore_drive_directories();

}  // namespace kz
