// A typed destination as a place: the drive, the folder from the drive's
// root, and the file's name, or none when the destination names a folder
// (the file then keeps its own). A destination may be "B:", "B:\DOCS",
// "..", "SUB", "SUB\NAME.TXT" or "\LETTERS": without a drive it is
// relative to the folder shown, with a drive but no leading "\" to that
// drive's folder (its topmost table's), and with a leading "\" to the
// drive's root. ".." goes one folder up, never above the root.
//
// Parsing is pure text; which of the last name's meanings holds (a folder
// there, or a file of that name) is asked of a callback, so that the rule is
// the same wherever it runs.
#pragma once
#include <cstdint>

#include "kz/core/drive_directories.h"
#include "runtime/file_name.h"

namespace kz {

constexpr uint16_t DESTINATION_NAME_BYTES = 13;  // NAME.EXT and its NUL

struct DestinationPath {
    char drive;                          // upper-case letter
    char folder[FOLDER_BYTES];           // from the drive's root: "" for the root, "DOCS\LETTERS"
    char name[DESTINATION_NAME_BYTES];   // the file's name as typed ("NAME.TXT"); "" when a folder is named
};

enum class PathFault : uint8_t {
    NONE,
    BAD_NAME,   // a folder's name or the file's is refused (fault tells why)
    OUTSIDE,    // ".." above the drive's root
    TOO_LONG,   // the folder's path is longer than DOS holds
};

struct PathResult {
    PathFault fault;
    runtime::NameFault name_fault;  // for BAD_NAME
    char refused[DESTINATION_NAME_BYTES];  // the part refused, for BAD_NAME
};

// Where a destination stands before its last name is told apart: the
// drive's folder a relative text starts from.
struct PathBase {
    char shown_drive;          // the drive of the folder shown
    const char* shown_folder;  // that folder, from its root
    // The folder a text with another drive's letter starts from (its
    // topmost table's, or its current directory); "" for its root.
    void (*drive_folder)(char drive, char* folder);
    // Whether the folder (from the drive's root) exists on the drive.
    bool (*folder_exists)(char drive, const char* folder);
};

// Parses the text into the place. The last name is a folder when the text
// ends in "\" or ":", is "." or "..", or names an existing folder there;
// otherwise it is the file's name. Each folder's name passes the checks of
// a typed name (runtime/file_name.h) with no wildcard; the file's name too.
PathResult parse_destination(const char* text, const PathBase& base, DestinationPath* place);

// "D:\FOLDER\NAME.EXT" or "D:\FOLDER\" with the given file name where the
// place names none, cut to capacity - 1 bytes, for messages.
void destination_text(const DestinationPath& place, const char* name, char* out, uint16_t capacity);

}  // namespace kz
