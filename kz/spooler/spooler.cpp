#include "kz/spooler/spooler.h"

namespace kz {

// FIXME: the tick handler and its installation come with the spooler work.
void install_spooler() {}
void remove_spooler() {}

}  // namespace kz
