// The commands that act on many entries: the tagged ones of the table
// shown, a folder with everything inside it, and a new folder.
#pragma once

#include "kz/browser/list_position.h"

namespace kz {

// D with tags, or on a folder: counts and checks every file the deletion
// would reach (the tagged files as the table read them, every entry inside
// a folder), asks once, then deletes. A file that fails a check is named
// and nothing at all is deleted; a surprise while deleting (the tree
// changed since it was checked) stops the deletion there and is named.
void delete_group_command(ListPosition& position);
// C with tags or on a folder, and M: asks for the destination (a folder;
// for M of one file also a file's name), counts and checks every file the
// command would reach as D does (a move also refuses a read-only file),
// asks once, then copies or moves each file as Copy copies one, showing
// which on the status row; F5 or Esc stops it before the next file. A file
// that fails stops the group and is named with the count done; a moved
// file's source is deleted only once its copy is whole.
void transfer_group_command(ListPosition& position, bool move);
// Around a single copy of the named file: once it has taken about a second
// the status row tells how far it is, as a group's copy does ("Copying
// NAME 45%"), and F5 or Esc stops it between blocks. Null ends it, and
// gives the status row back the keys line where the progress showed.
void single_copy_progress(const char* name);
// F7: asks for a name and makes a folder of it in the folder shown.
void make_folder_command(ListPosition& position);

}  // namespace kz
