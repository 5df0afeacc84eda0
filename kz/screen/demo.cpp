#include "kz/screen/demo.h"

#include "kz/screen/key_codes.h"
#include "kz/screen/keys.h"
#include "kz/screen/layers.h"
#include "kz/screen/mouse.h"
#include "kz/screen/screen.h"
#include "machine/environment.h"
#include "machine/keyboard.h"

namespace kz {

DemoState demo_state;

namespace {

// Room for "1" and one more character, so that a longer value is not taken
// for "1".
constexpr uint16_t DEMO_VALUE_BYTES = 3;

bool stops(uint8_t key) { return key == 'q' || key == 'Q'; }

// Whether "q" or "Q" stands first in the keyboard buffer. Any other key stays
// there for the next key request to drop.
bool stop_waiting() {
    uint16_t word;
    return machine::keyboard_peek(&word) != 0 && stops(static_cast<uint8_t>(word & 0xFF));
}

// A key typed during the demonstration: "q" or "Q" stops it; anything else
// is dropped. True when it stopped.
bool stopped_by_keyboard() {
    if (!key_ready()) return false;
    uint8_t key = read_key();
    if (!stops(key)) return false;
    demo_state.demo_mode = false;
    demo_state.position = nullptr;
    return 1;
}

// A pass ends where the next script begins anew: after DEMO_SCRIPT_1, or
// after DEMO_SCRIPT_3 (DEMO_SCRIPT_2 is answered by it).
void choose_next_script() {
    bool pass_ended = demo_state.position != nullptr &&
                      (demo_state.start_script == DEMO_SCRIPT_1 || demo_state.alternation == 0);
    if (pass_ended && demo_state.pass_ended != nullptr) demo_state.pass_ended();
    if (demo_state.start_script == DEMO_SCRIPT_1) {
        demo_state.position = DEMO_SCRIPT_1;
    } else if (demo_state.alternation == 1) {
        demo_state.position = DEMO_SCRIPT_3;
        demo_state.alternation = 0;
    } else {
        demo_state.position = DEMO_SCRIPT_2;
        demo_state.alternation = 1;
    }
}

// The wait is measured as elapsed ticks, so one whose end lies past midnight
// lasts what its digit says instead of until the same count the next day. A
// "q" ends it at once and stops the tour, so that the key after the wait
// (the Enter that completes a prompt) is not played once the user has
// asked to stop. True when it stopped.
bool wait_digit(uint8_t digit) {
    uint32_t wait = static_cast<uint32_t>(digit - '0') * DEMO_TICKS_PER_DIGIT;
    uint32_t start = read_ticks();
    while (ticks_since(start) < wait && !stop_waiting()) {
        drop_mouse_input();
        idle_hook();
        follow_screen_size();
    }
    return stop_waiting() && stopped_by_keyboard();
}

uint8_t translated(uint8_t symbol) {
    switch (symbol) {
        case '#':
            return 0;
        case '@':
            return KEY_ESC;
        case ',':
            return KEY_ENTER;
        default:
            return symbol;
    }
}

// The next script key into *key; false when the user stopped the tour
// during its wait.
bool script_key(uint8_t* key) {
    if (demo_state.position == nullptr || *demo_state.position == '\0') choose_next_script();
    uint8_t symbol = static_cast<uint8_t>(*demo_state.position++);
    if (symbol == 'W') {
        if (wait_digit(static_cast<uint8_t>(*demo_state.position++))) return false;
        symbol = static_cast<uint8_t>(*demo_state.position++);
    }
    *key = translated(symbol);
    return true;
}

}  // namespace

bool demo_key(uint8_t* key) { return !stopped_by_keyboard() && script_key(key); }

void start_demo(const char* start_script) {
    demo_state.start_script = start_script;
    demo_state.position = nullptr;
    demo_state.demo_mode = true;
}

void start_demo_from_environment() {
    char value[DEMO_VALUE_BYTES];
    if (machine::environment_read("KZDEMO", value, sizeof value) <= 0) return;
    bool first = value[0] == '1' && value[1] == '\0';
    start_demo(first ? DEMO_SCRIPT_1 : nullptr);
}

}  // namespace kz
