// The browser's file work on listed entries: the entry as a control block
// and the whole copy, with its question and messages.
#pragma once
#include <cstdint>

#include "kz/browser/dir_table.h"
#include "kz/files/destination.h"
#include "kz/files/file_blocks.h"

namespace kz {

// The listed entry as a control block on the drive of the list: its own
// name and extension bytes, exactly as the directory search gave them
// (bytes from 80h on and blanks inside included). Null when memory is short
// or when those bytes hold a wildcard or a separator, which no DOS name
// holds and which a lax DOS would take as a pattern or a path.
machine::FileControlBlock* make_entry_block(const DirEntry& entry);

// What copy_file did: NOTHING (no destination was opened), FAILED (it was
// opened but the copy failed: nothing partial is left), WHOLE (the
// destination holds the whole source).
enum class Copied : uint8_t { NOTHING, FAILED, WHOLE };

// The whole copy of the source block (the caller's) to the typed
// destination, with its question and messages; without room for a buffer of one record it says so and touches no file. When the
// destination names a drive, the command row then shows the prompt and that
// drive letter while tables are read again. The source is opened here and
// kept open from its first look to the copy's last read. A held source is
// one the caller opened in the folder shown before the drive's current
// directory became another folder of it, the destination's. Either is
// closed here on every way back.
Copied copy_file(machine::FileControlBlock* source, const char* destination, const char* menu_line,
                 const char* prompt, bool held = false);

}  // namespace kz
