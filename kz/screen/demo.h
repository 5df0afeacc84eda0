// The demonstration: scripted keys that get_key (kz/screen/keys.h) plays in
// place of the keyboard's.
//
// While the demonstration runs, get_key plays the keys of a built-in script
// instead of reading the keyboard, so the scripts drive the browser, the
// viewer, the prompts and the messages exactly as a user would. The user
// stops it with "q" or "Q" (PgDn and Alt+F10 too, whose scan codes are those
// letters' codes): the key request that sees it waits for the user's own
// next key, so the screen stays as the tour left it and no made-up key
// completes a prompt or brings up a message.
//
// A pass is one play of DEMO_SCRIPT_1, or of DEMO_SCRIPT_2 and DEMO_SCRIPT_3
// one after the other (the second ends in the middle of a copy that the third
// answers). Between two passes the pass_ended hook takes away what the pass
// made, so that every pass finds the disk as the first one did.
#pragma once
#include <cstdint>

namespace kz {

constexpr uint8_t DEMO_TICKS_PER_DIGIT = 18;  // a "W" digit counts about seconds

// The demonstration's state, all clear when the program starts.
struct DemoState {
    bool demo_mode;            // get_key plays script keys
    const char* start_script;  // DEMO_SCRIPT_1, or null: scripts 2 and 3 in turn
    const char* position;      // next script character to play, or null
    uint8_t alternation;       // 0: DEMO_SCRIPT_2 comes next, 1: DEMO_SCRIPT_3
    void (*pass_ended)();      // called between two passes, or null
};

extern DemoState demo_state;

// The scripts: NUL-terminated keys with "#" (extended key), "W"digit (wait),
// "@" (Esc) and "," (Enter).
extern const char DEMO_SCRIPT_1[];
extern const char DEMO_SCRIPT_2[];
extern const char DEMO_SCRIPT_3[];

// The tour's next key into *key, as get_key returns it; false when the user
// stopped the tour, with a "q" typed before the key or during a wait.
bool demo_key(uint8_t* key);

// Switches the demonstration on with the start script (DEMO_SCRIPT_1 or
// null); the next key request begins a script.
void start_demo(const char* start_script);
// Reads KZDEMO from the environment: "1" starts the demonstration with
// DEMO_SCRIPT_1, any other non-empty value with none; unset or empty leaves
// the keyboard in charge.
void start_demo_from_environment();

}  // namespace kz
