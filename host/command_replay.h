// The pipeline's way through quillix's commands.
//
// What a command does (the bytes it prints and the filter's block after it)
// follows from the block when the command opens and the command's text
// alone, as long as the service below the filter is the BIOS printer, which
// takes every character alike. So the pipeline lets the resident filter take
// each such pair once, character by character as a printing program would
// hand it over, keeps what came of it, and replays that when the pair comes
// again: the same bytes printed, the same block, without the filter's work
// for every character. A command is kept only when the filter took it
// whole, from its open identifier to its close identifier, so that what it
// wrote into the block is known to the byte (the fields, the command's text
// and the codes it made), and only when it is short, as most commands are.
// Between commands the text goes to the filter as runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "machine/emulated/pc.h"

namespace host {

class CommandReplay {
public:
    CommandReplay();
    // Prints the bytes on the printer through the filter of this process,
    // which the printer vector leads straight to.
    void print(emulated::EmulatedPc& pc, const uint8_t* bytes, size_t count, uint16_t printer);

private:
    static constexpr size_t KEY_TEXT_BYTES = 16;  // commands up to this long are kept
    static constexpr size_t SLOTS = 1 << 14;       // a power of two
    static constexpr size_t MOST_EFFECTS = SLOTS / 2;

    // A command in a state: the state's number and the text, zero-padded.
    struct Key {
        uint32_t state;
        uint32_t length;
        uint64_t text[KEY_TEXT_BYTES / 8];
        bool operator==(const Key&) const = default;
    };
    // What one command did.
    struct Effect {
        Key key;
        std::string printed;  // the bytes it sent to the printer
        std::string block;    // the block after it, all 512 bytes
        uint32_t state;       // the number of the state it left
    };

    // Numbers the block's state (the block but for what a command's open
    // makes no matter: its text and codes, the status).
    void number_state();
    // The command of count bytes at text, which opens there: replayed, or
    // taken by the filter and kept when it is whole.
    void take_command(emulated::EmulatedPc& pc, const uint8_t* text, size_t count, uint16_t printer);
    size_t slot_of(const Key& key) const;

    std::unordered_map<std::string, uint32_t> states_;  // state -> its number
    std::vector<Effect> effects_;
    std::vector<uint32_t> slots_;  // effect number + 1 in a slot; 0 for an empty one
    uint32_t state_ = 0;           // the block's state while known_
    bool known_ = false;           // whether state_ is the block's
};

}  // namespace host
