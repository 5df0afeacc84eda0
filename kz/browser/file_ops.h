// File operations through DOS file control blocks.
#pragma once

namespace kz {

// Deletes the files that the name matches ("?" matches any character):
// 0 done, -1 nothing deleted.
int delete_file(const char* name);

}  // namespace kz
