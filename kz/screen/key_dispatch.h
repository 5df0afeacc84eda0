// The one command dispatch of kz's loops: a loop reads a key, finds it in
// its own table of bindings and runs the command bound to it; a key that no
// binding names brings INCORRECT_COMMAND. The browser and the viewer each
// keep their own table, their own state and their own frame (what they do
// before and after every command, as a binding's marks ask); a new key is
// one more line in a table.
//
// A table names letters by their character and extended keys through
// extended_key, so the scan code 48h of Up never reaches the command of
// the letter H.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kz {

// A table's name for an extended key, apart from every character code.
constexpr uint16_t extended_key(uint8_t scan_code) { return static_cast<uint16_t>(0x100 | scan_code); }

// A key and its command in a loop's table.
template <typename State>
struct KeyBinding {
    uint16_t key;             // a character after to_upper, or extended_key(scan code)
    uint8_t marks;            // the loop's own marks, read by its frame; 0 for none
    void (*command)(State&);
};

// What a loop does around each command its table runs.
template <typename State>
struct CommandFrame {
    void (*before)(State&, const KeyBinding<State>&);  // or null
    void (*after)(State&, const KeyBinding<State>&);   // or null
    const char* keys_line;  // the status row's line, put back after a refused key's message
};

// The next key as the tables name it: a character after to_upper, the
// extended_key of the scan code that follows a 0, or a mouse command
// (kz/screen/mouse.h), a click on keys_line's keys given as those keys.
uint16_t read_command_key(const char* keys_line);

// INCORRECT_COMMAND on the status row, then the keys line back.
void refuse_key(const char* keys_line);

// Runs the command bound to key in the table, framed; refuses a key that no
// binding names.
template <typename State, size_t N>
void dispatch_key(const KeyBinding<State> (&table)[N], const CommandFrame<State>& frame, State& state, uint16_t key) {
    for (const KeyBinding<State>& binding : table) {
        if (binding.key != key) continue;
        if (frame.before != nullptr) frame.before(state, binding);
        binding.command(state);
        if (frame.after != nullptr) frame.after(state, binding);
        return;
    }
    refuse_key(frame.keys_line);
}

}  // namespace kz
