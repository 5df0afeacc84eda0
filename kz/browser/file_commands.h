// The browser's commands that change files: Rename (N), Delete (D), Copy (C).
#pragma once
#include "kz/browser/list_position.h"

namespace kz {

void rename_command(ListPosition& position, const char* selected_name);
void delete_command(ListPosition& position, const char* selected_name);
void copy_command(ListPosition& position, const char* selected_name);

}  // namespace kz
