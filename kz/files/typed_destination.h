// A destination the user typed, resolved over the drives' current
// directories (the folders of their topmost tables), and entered: the
// drive's directory made the destination's folder for the write, and put
// back after it.
#pragma once
#include <cstdint>

#include "kz/files/destination_path.h"

namespace kz {

// The typed text as a place, relative to the current directory of the
// shown drive; false after a message on the status row (menu_line put back
// after it) when it is refused: a name as a typed name is, a path above a
// root or longer than DOS holds.
bool typed_destination(const char* text, char shown_drive, const char* menu_line, DestinationPath* place);

// "D:NAME.EXT" of the place, with the given name where it names none; the
// drive left out where the text typed named none (so a destination in the
// folder shown reads as it was typed).
void destination_file_text(const DestinationPath& place, const char* typed, const char* own_name, char* out);
constexpr uint16_t DESTINATION_FILE_TEXT_BYTES = 2 + DESTINATION_NAME_BYTES;

// Makes the place's folder its drive's current directory, the one it had
// kept in before (FOLDER_BYTES); false after a message when the folder is
// not there, or when it is another folder of the shown drive, whose
// current directory a source's name needs, unless the caller holds its
// source open already (an open control block reads on whatever the
// drive's current directory becomes).
bool enter_destination(const DestinationPath& place, char shown_drive, char* before, const char* menu_line,
                       bool source_held = false);
// Whether the place is another folder of the shown drive than the folder
// shown.
bool other_folder_of(const DestinationPath& place, char shown_drive);
// Gives the drive the directory it had before enter_destination.
void leave_destination(const DestinationPath& place, const char* before);

}  // namespace kz
