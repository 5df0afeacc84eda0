#include "kz/files/typed_destination.h"

#include "kz/core/drives.h"
#include "kz/files/file_blocks.h"
#include "kz/screen/prompts.h"
#include "runtime/text.h"

namespace kz {

namespace {

const char OUTSIDE_MESSAGE[] = "Destination Above the Drive's Root";
const char TOO_LONG_MESSAGE[] = "Folder Path Too Long";
const char SAME_DRIVE_MESSAGE[] = "Another Folder of the Same Drive Cannot be Written";

uint8_t number_of(char drive) { return static_cast<uint8_t>(drive - 'A'); }

void current_folder(char drive, char* folder) {
    if (!drive_directory(number_of(drive), folder)) folder[0] = '\0';
}

// Tried as the drive's current directory, which is then put back.
bool folder_there(char drive, const char* folder) {
    char before[FOLDER_BYTES];
    if (number_of(drive) > MAX_DRIVE || !drive_directory(number_of(drive), before)) return false;
    bool there = set_drive_directory(number_of(drive), folder);
    set_drive_directory(number_of(drive), before);
    return there;
}

}  // namespace

bool typed_destination(const char* text, char shown_drive, const char* menu_line, DestinationPath* place) {
    char shown_folder[FOLDER_BYTES];
    current_folder(shown_drive, shown_folder);
    PathBase base{shown_drive, shown_folder, current_folder, folder_there};
    PathResult result = parse_destination(text, base, place);
    const char* message = result.fault == PathFault::OUTSIDE    ? OUTSIDE_MESSAGE
                          : result.fault == PathFault::TOO_LONG ? TOO_LONG_MESSAGE
                          : result.fault == PathFault::BAD_NAME ? name_fault_message(result.name_fault)
                                                                : nullptr;
    if (message == nullptr && number_of(place->drive) > MAX_DRIVE && place->folder[0] != '\0') {
        message = INCORRECT_DRIVE;
    }
    if (message != nullptr) show_message(message, menu_line);
    return message == nullptr;
}

void destination_file_text(const DestinationPath& place, const char* typed, const char* own_name, char* out) {
    if (typed[0] != '\0' && typed[1] == ':') {
        *out++ = place.drive;
        *out++ = ':';
    }
    runtime::text_copy(out, place.name[0] != '\0' ? place.name : own_name);
}

bool enter_destination(const DestinationPath& place, char shown_drive, char* before, const char* menu_line,
                       bool source_held) {
    before[0] = '\0';
    if (number_of(place.drive) > MAX_DRIVE) return true;
    current_folder(place.drive, before);
    const char* message = nullptr;
    if (runtime::text_compare(before, place.folder) == 0) return true;
    if (place.drive == shown_drive && !source_held) {
        message = SAME_DRIVE_MESSAGE;
    } else if (!set_drive_directory(number_of(place.drive), place.folder)) {
        message = FOLDER_GONE;
    }
    if (message != nullptr) show_message(message, menu_line);
    return message == nullptr;
}

bool other_folder_of(const DestinationPath& place, char shown_drive) {
    char shown[FOLDER_BYTES];
    current_folder(shown_drive, shown);
    return place.drive == shown_drive && runtime::text_compare(shown, place.folder) != 0;
}

void leave_destination(const DestinationPath& place, const char* before) {
    if (number_of(place.drive) <= MAX_DRIVE) set_drive_directory(number_of(place.drive), before);
}

}  // namespace kz
