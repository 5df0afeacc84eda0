#include "kz/screen/keys.h"

#include "kz/screen/screen.h"
#include "machine/clock.h"

namespace kz {

// FIXME: the cursor shapes and the demonstration come with the keys work.
uint8_t get_key() {
    while (key_ready() == 0) idle_hook();
    return read_key();
}

void idle_hook() { machine::idle(); }

}  // namespace kz
