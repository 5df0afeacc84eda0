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
// F7: asks for a name and makes a folder of it in the folder shown.
void make_folder_command(ListPosition& position);

}  // namespace kz
