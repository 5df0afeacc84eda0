// The pipeline's way through quillix's commands.
//
// What a command does (the bytes it prints and the filter's block after it)
// follows from the block when the command opens and the command's text
// alone, as long as the service below the filter is the BIOS printer, which
// takes every character alike. So the pipeline lets the resident filter take
// each such pair once, character by character as a printing program would
// hand it over, keeps what came of it, and replays that when the pair comes
// again: the same bytes printed, the same block, without the filter's work
// for every character. A command is kept only when the filter took it from
// its open identifier to its close identifier as one command, which ended
// there or earlier (failed, printed as typed, the rest passed on), so that
// what it wrote into the block is known to the byte (the fields, the
// command's text and the codes it made), and only when it is short, as most
// commands are. The text around commands goes to the filter as runs
// (quillix::filter_to_command), which stop where the next command opens.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "machine/emulated/pc.h"
#include "quillix/filter_block.h"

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
    static constexpr size_t SHORT_PRINT_BYTES = 32;  // what most commands print, at most
    static constexpr size_t STAGED_BYTES = 4096;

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
        uint32_t state;           // the number of the state it left
        uint32_t printed_at;      // where the bytes it sent to the printer start in printed_
        uint32_t printed_bytes;
        uint16_t head_bytes;      // the fields and its text: the block's bytes it wrote from offset 0
        uint16_t codes_bytes;     // out_capacity and its codes: those it wrote from out_capacity on
        bool tables;              // whether it changed the tables
        uint8_t short_print[SHORT_PRINT_BYTES];  // the bytes it sent, when they fit
        quillix::FilterBlock block;  // the block after it
    };

    // Numbers the block's state (the block but for what a command's open
    // makes no matter: its text and codes, the status).
    void number_state();
    // The command of key.length bytes at text, which opens there: replayed,
    // or taken by the filter and kept when it can be.
    void take_command(emulated::EmulatedPc& pc, const Key& key, const uint8_t* text, uint16_t printer);
    void replay(emulated::EmulatedPc& pc, const Effect& effect, uint16_t printer);
    // The slot of the key's effect, or the empty slot where it would go.
    size_t slot_of(const Key& key) const;
    // Sends the staged bytes to the printer's output, as the filter must
    // find them before it prints anything itself.
    void flush(emulated::EmulatedPc& pc, uint16_t printer);

    std::unordered_map<std::string, uint32_t> states_;  // state -> its number
    std::vector<Effect> effects_;
    std::string printed_;          // the bytes each effect sent, one after another
    std::vector<uint32_t> slots_;  // effect number + 1 in a slot; 0 for an empty one
    uint32_t state_ = 0;           // the block's state while known_
    bool known_ = false;           // whether state_ is the block's
    uint8_t* live_ = nullptr;      // the live block, while print runs
    // What replays printed since the filter last did, for one append; room
    // for a short print's whole copy past STAGED_BYTES.
    uint8_t staged_[STAGED_BYTES + SHORT_PRINT_BYTES];
    size_t staged_bytes_ = 0;
};

}  // namespace host
