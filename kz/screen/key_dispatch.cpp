#include "kz/screen/key_dispatch.h"

#include "kz/screen/keys.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"

namespace kz {

uint16_t read_command_key(const char* keys_line) {
    uint16_t command = wait_for_command(keys_line);
    if (command != 0) return command;
    uint8_t key = to_upper(get_key());
    return key == 0 ? extended_key(get_key()) : key;
}

void refuse_key(const char* keys_line) { show_message(INCORRECT_COMMAND, keys_line); }

}  // namespace kz
