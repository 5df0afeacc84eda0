// DOS's current directory of a drive (interrupt 21h). The file services work
// in the current directory of their drive; these let a program look for a
// file in another directory for a moment, and put the directory back.
#pragma once
#include <cstdint>

namespace machine {

// Bytes a directory's path may take, with its NUL (function 47h).
constexpr uint16_t DIRECTORY_PATH_BYTES = 64;

// Function 47h: the current directory of the drive (0 = the default drive,
// 1 = A) without drive or leading "\" ("" for the root, "UTIL\BIN" below
// it), into a buffer of DIRECTORY_PATH_BYTES. 0, or FFh when the drive does
// not exist.
uint8_t dos_get_directory(uint8_t drive, char* path);
// Which folder a drive's current directory is, however it is reached: two
// drive letters on one folder (SUBST, or one host folder mapped twice) give
// the same identity. It is a digest, so two folders may share one, which
// costs no more than a listing read again.
struct FolderIdentity {
    uint32_t digest[2];  // {0, 0}: not known
};

inline bool same_folder(const FolderIdentity& a, const FolderIdentity& b) {
    return a.digest[0] == b.digest[0] && a.digest[1] == b.digest[1] && (a.digest[0] | a.digest[1]) != 0;
}

// The identity of the drive's current directory (0 = the default drive,
// 1 = A): on the emulated PC the host folder (device and inode), on the real
// PC the true name of its directory (function 60h), which sees through
// SUBST, JOIN and ASSIGN. 0, or FFh with {0, 0} when it cannot be told.
uint8_t dos_folder_identity(uint8_t drive, FolderIdentity* identity);

// Whether the names in the drive's current directory (0 = the default
// drive, 1 = A) can be read: false where DOS or the host refuses to read or
// enter it, which a search alone would show as a folder without files.
bool dos_directory_readable(uint8_t drive);

// Function 3Bh: makes the path ("D:\UTIL", "D:\", "\UTIL") the current
// directory of its drive; the default drive stays. 0, or FFh when there is
// no such directory.
uint8_t dos_set_directory(const char* path);

// Function 39h: makes a folder of the path ("D:\\UTIL\\NEW", "NEW" in the
// drive's current directory). 0, or FFh when the name is taken, cannot be a
// folder's, or its parent is no folder.
uint8_t dos_make_directory(const char* path);
// Function 3Ah: removes the folder of the path when it is empty. 0, or FFh
// when it is no folder, holds any entry, or is a drive's current directory.
uint8_t dos_remove_directory(const char* path);
// Function 56h: moves the file of the first path ("D:\\UTIL\\OLD.TXT") to the
// second, which names the same drive, in any folder of it; the entry moves,
// the data stays where it is. 0, or FFh when there is no such file, the new
// name is taken by any entry, its folder is not there, or the paths name
// two drives. The emulated PC, as kz asks of every home, refuses a
// read-only file, and keeps the host name of a file moved under its own
// DOS name.
uint8_t dos_move_file(const char* from, const char* to);

}  // namespace machine
