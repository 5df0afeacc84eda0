// A test program for the key input: it records every value get_key gives.
#include "host/images.h"
#include "kz/screen/demo.h"
#include "kz/screen/keys.h"
#include "kz/screen/screen.h"
#include "runtime/format.h"
#include "tests/programs/test_programs.h"

namespace test_programs {

namespace {

constexpr uint16_t KEYS_PER_ROW = 26;
constexpr uint16_t RECORDED_ROWS = 24;
constexpr uint8_t CTRL_D = 0x04;

void show_key(uint16_t index, uint8_t key) {
    static const char digits[] = "0123456789ABCDEF";
    // Slots repeat after 624 keys, so key 625 overwrites the first. Index 30 gives slot 30: row 1,
    // column 12, as each key takes three columns.
    uint16_t slot = index % (KEYS_PER_ROW * RECORDED_ROWS);
    char hex[3] = {digits[key >> 4], digits[key & 15], '\0'};
    kz::set_cursor(static_cast<uint8_t>(slot / KEYS_PER_ROW), static_cast<uint8_t>(slot % KEYS_PER_ROW * 3));
    kz::write_string(hex, kz::ATTR_NORMAL);
    char count[8];
    // The sum is an int, so index 65535 shows 65536; then the 16-bit index wraps and the next key
    // shows 1.
    runtime::format(count, sizeof count, "%u", static_cast<unsigned>(index + 1));
    kz::set_cursor(24, 0);
    kz::write_string(count, kz::ATTR_NORMAL);
}

[[noreturn]] void run_key_recorder() {
    reserve_heap();
    kz::init_video_config();
    kz::start_demo_from_environment();
    for (uint16_t index = 0;; index++) {
        uint8_t key = kz::get_key();
        show_key(index, key);
        if (key == CTRL_D && !kz::demo_state.demo_mode) kz::start_demo(kz::demo_state.start_script);
    }
}

}  // namespace

emulated::ProgramImage key_recorder() { return {run_key_recorder, host::KZ_STATIC_BYTES, false}; }

}  // namespace test_programs
