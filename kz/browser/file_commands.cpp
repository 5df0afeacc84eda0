#include "kz/browser/file_commands.h"

namespace kz {

// FIXME: the file commands come with their own work; until then they do nothing.
void rename_command(ListPosition&, const char*) {}
void delete_command(ListPosition&, const char*) {}
void copy_command(ListPosition&, const char*) {}

}  // namespace kz
