// The browser's commands that change files: Rename (N), Delete (D), Copy (C).
#pragma once
#include "kz/browser/list_position.h"

namespace kz {

// Each acts on the selected entry of the current table, by the name and
// extension bytes the entry holds.
void rename_command(ListPosition& position);
void delete_command(ListPosition& position);
void copy_command(ListPosition& position);

}  // namespace kz
