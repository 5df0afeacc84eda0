// Tags: the entries of a table the user marked to act on as a group. Each
// table keeps its own (a bit of each DirEntry); a table read again keeps
// the tags of the entries still there, by name (unload_keeping_tags).
// While any entry of the table shown is tagged, the keys line tells how
// many and their bytes.
#pragma once
#include <cstdint>

#include "kz/browser/dir_table.h"
#include "kz/browser/list_position.h"

namespace kz {

// The tagged entries of the table, and the bytes of their files (folders
// count none), saturating at SIZE_SATURATED.
int32_t tagged_count(const DirTable* table);
uint32_t tagged_bytes(const DirTable* table);
// Space and Ins: tags the selected entry, or untags it, and moves the
// selection one down; ".." is never tagged.
void toggle_tag(ListPosition& position);
// "*": every file of the table tagged becomes untagged and the others
// tagged; folders keep theirs.
void invert_file_tags(ListPosition& position);
// Puts the keys line's note in step with the tags of the table shown and,
// when it changed, shows the keys line again.
void show_tag_note();

}  // namespace kz
