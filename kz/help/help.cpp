#include "kz/help/help.h"

namespace kz {

// FIXME: the help screen comes with the browser work.
void show_help(int16_t, const char*) {}

}  // namespace kz
