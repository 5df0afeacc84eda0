// The viewer: opens the file the browser names, shows it in the window rows
// given, reads the viewer's keys and commands until Q or F5, and gives back
// every block it took. On return the window rows are blank; the command row
// and the status row still show the viewer's last lines, and the caller
// redraws its screen. When the screen changes size meanwhile, the window
// follows it down to the row above the status row.
#pragma once
#include <cstdint>

#include "machine/files.h"

namespace kz {

constexpr uint8_t VIEWER_PROMPT_COLUMN = 66;  // where the cursor waits on row 0

// name ("D:NAME.EXT") and block stay valid while the viewer runs (the block
// put opens the file again). block, when given, names the file by the listed
// entry's own bytes and is what the file is opened by; without it the name
// is.
void view_file(const char* name, const machine::FileControlBlock* block, uint8_t top_row, uint8_t bottom_row);

}  // namespace kz
