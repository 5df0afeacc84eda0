#include "kz/browser/file_ops.h"

namespace kz {

// FIXME: the control-block services come with the file commands.
int delete_file(const char*) { return -1; }

}  // namespace kz
