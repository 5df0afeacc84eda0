// The stack of directory tables as the commands change it: a table pushed
// for a drive's current directory (Read Dir) or for a folder of the table
// shown (entering it, or ".."), and the drives' current directories kept to
// the folders of their topmost tables.
#pragma once
#include <cstdint>

#include "kz/browser/dir_table.h"

namespace kz {

// Whether a table of MAX_ENTRIES files can be pushed with the browser's
// reserve left.
bool room_for_table();
// Puts a new, unloaded table of the drive letter and folder on top of the
// stack, opened by the table shown, and makes it current.
void push_table(char drive_letter, const char* folder);
// Whether a folder's name can be spelt in a path as the list shows it: no
// blank inside and no byte that separates paths or names (a lax DOS or a
// made FAT directory can hold one), which would lead to another folder.
bool usable_folder_name(const DirEntry* entry);
// The path of the folder that an entry of the table shown stands for: the
// folder above for "..", else the folder inside. False when it is longer
// than DOS holds.
bool folder_of_entry(const DirEntry* entry, char* folder);
// Makes the folder of the drive's topmost table (the one shown, for its
// drive) the drive's current directory; a drive without tables gets back
// the directory it had. False when the folder cannot be made current.
bool enter_drive_folder(uint8_t drive);
// The same for every drive, before every command that reads or changes
// files: so a name on any drive is in the folder of that drive's topmost
// table.
void enter_drive_folders();

}  // namespace kz
