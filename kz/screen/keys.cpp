#include "kz/screen/keys.h"

#include "kz/screen/demo.h"
#include "kz/screen/layers.h"
#include "kz/screen/mouse.h"
#include "kz/screen/screen.h"
#include "machine/clock.h"
#include "machine/keyboard.h"

namespace kz {

namespace {

// The screen's size can change only while the machine idles: it is laid
// out anew after each idle, before a key that came with the change is taken.
// What the mouse does meanwhile is dropped.
uint8_t keyboard_key() {
    set_cursor_shape(CURSOR_BLOCK);
    while (!key_ready()) {
        drop_mouse_input();
        idle_hook();
        follow_screen_size();
    }
    set_cursor_shape(CURSOR_HIDDEN);
    return read_key();
}

}  // namespace

uint8_t get_key() {
    if (!demo_state.demo_mode) return keyboard_key();
    drop_mouse_input();
    set_cursor_shape(CURSOR_BLOCK);
    follow_screen_size();
    uint8_t key;
    if (!demo_key(&key)) return keyboard_key();
    set_cursor_shape(CURSOR_HIDDEN);
    return key;
}

uint16_t wait_for_command(const char* keys_line) {
    if (demo_state.demo_mode) return 0;
    // The block cursor stands before the keyboard is first asked, as in
    // get_key's own wait, which takes a key that is there already.
    set_cursor_shape(CURSOR_BLOCK);
    if (key_ready()) return 0;
    show_mouse_cursor(true);
    uint16_t command = 0;
    while (!key_ready() && (command = next_mouse_command(keys_line)) == 0) {
        idle_hook();
        follow_screen_size();
    }
    show_mouse_cursor(false);
    set_cursor_shape(CURSOR_HIDDEN);
    return command;
}

void idle_hook() { machine::idle(); }

uint32_t ticks_since(uint32_t start) {
    uint32_t now = read_ticks();
    return now >= start ? now - start : now + TICKS_PER_DAY - start;
}

}  // namespace kz
