// The pipeline's way through quillix's commands and the text around them.
//
// What a command does (the bytes it prints and the filter's block after it)
// follows from the block when the command opens and the command's text
// alone, as long as the service below the filter is the BIOS printer, which
// takes every character alike; so does what a character between commands
// does. So the pipeline lets the resident filter take each such pair once,
// character by character as a printing program would hand it over, keeps
// what came of it, and replays that when the pair comes again: the same
// bytes printed, the same block, without the filter's work for every
// character.
//
// A command is kept only when the filter took it from its open identifier
// to its close identifier as one command, which ended there or earlier
// (failed, printed as typed, the rest passed on), so that what it wrote into
// the block is known to the byte (the fields, the command's text and the
// codes it made), and only when it is short, as most commands are. A
// character between commands is kept when the filter printed it as it is
// and changed nothing in the block but the status: a run of such characters
// is then printed in one go. Anything else goes to the filter as it comes.
#pragma once
#include <array>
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
    static constexpr size_t KEY_TEXT_BYTES = 16;   // commands up to this long together are kept
    static constexpr size_t SLOTS = 1 << 14;       // a power of two
    static constexpr size_t MOST_EFFECTS = SLOTS / 2;
    static constexpr size_t SHORT_PRINT_BYTES = 32;  // what most commands print, at most
    static constexpr size_t STAGED_BYTES = 1 << 14;

    // Commands in a state: the state's number and their text, zero-padded.
    struct Key {
        uint32_t state;
        uint32_t length;
        uint64_t text[KEY_TEXT_BYTES / 8];
        bool operator==(const Key&) const = default;
    };
    static constexpr size_t FIELDS_BYTES = offsetof(quillix::FilterBlock, raw_text);
    static constexpr size_t SHORT_CODES_BYTES = 32;
    // What an effect writes into the block besides the fields.
    struct Writes {
        uint32_t effect;      // the effect's number
        uint8_t raw_bytes;    // how far into raw_text
        uint8_t codes_bytes;  // how far into out_codes
        bool tables;          // whether it changes the tables
    };
    // What commands one after another did, as a replay reads it, in a few
    // lines of the cache; the whole block after them is in blocks_.
    struct Effect {
        Key key;
        uint32_t state;          // the number of the state they left
        uint16_t printed_bytes;  // how many bytes they sent to the printer
        Writes writes;
        uint8_t short_print[SHORT_PRINT_BYTES];         // the bytes they sent, when they fit
        uint8_t fields[FIELDS_BYTES + KEY_TEXT_BYTES];  // the fields after them, then raw_text's start
        uint8_t codes[2 + SHORT_CODES_BYTES];           // out_capacity and out_codes' start
        uint32_t printed_at;  // where the bytes they sent start in printed_, when they are long
    };
    // For each character in one state: PASSES | the status it left when
    // the filter printed it as it is and changed nothing else; 0 otherwise,
    // or when it has not come yet.
    using Passes = std::array<uint16_t, 256>;
    static constexpr uint16_t PASSES = 0x100;

    // The end of the characters from at on that pass.
    static const uint8_t* passing_run(const Passes& passes, const uint8_t* at, const uint8_t* end);
    // Numbers the block's state: the block but for what a command's open
    // makes no matter (what the last command left of its text, codes,
    // number and quote, its lengths) and the status.
    void number_state();
    // The commands of key.length bytes at text, which open there and have no
    // effect yet, to the filter one by one; kept in the slot when they can be.
    void take_commands(emulated::EmulatedPc& pc, const Key& key, size_t slot, const uint8_t* text,
                       uint16_t printer);
    // Prints what an effect printed and keeps what it writes for write_block.
    void replay(emulated::EmulatedPc& pc, size_t effect, uint16_t printer);
    // A character between commands that has not passed in this state: to the
    // filter, and kept when it passes.
    void take_character(emulated::EmulatedPc& pc, const uint8_t* character, uint16_t printer);
    // Up to count bytes to the filter, as it takes them, from where it left
    // off; returns how many it took.
    size_t take_text(emulated::EmulatedPc& pc, const uint8_t* bytes, size_t count, uint16_t printer);
    // The length of the commands that open at text one after another (of
    // which count bytes are there) up to and with the last one's close
    // identifier, as far as they stay short enough to be kept as one; 0 when
    // the first does not. Their length and text go into key.
    static size_t commands_text(const uint8_t* text, size_t count, uint8_t open_id, uint8_t close_id,
                                Key& key);
    // The slot of the key's effect, or the empty slot where it would go.
    size_t slot_of(const Key& key) const;
    // Count bytes for the printer, count at most SHORT_PRINT_BYTES, of which
    // SHORT_PRINT_BYTES can be read at bytes.
    void stage_short(emulated::EmulatedPc& pc, const uint8_t* bytes, size_t count, uint16_t printer);
    // Bytes for the printer, after those staged before.
    void stage(emulated::EmulatedPc& pc, const uint8_t* bytes, size_t count, uint16_t printer);
    // Sends the staged bytes to the printer's output.
    void flush(emulated::EmulatedPc& pc, uint16_t printer);
    // Writes into the live block what the replays since the last time wrote,
    // and the status the last character left.
    void write_block();
    // The staged bytes sent and the block written, as the filter must find
    // them before it takes anything itself, and the pipeline at the end.
    void settle(emulated::EmulatedPc& pc, uint16_t printer);

    std::unordered_map<std::string, uint32_t> states_;  // state -> its number
    std::vector<Passes> passes_;                        // by state number
    std::vector<Effect> effects_;
    std::vector<quillix::FilterBlock> blocks_;  // the block after each effect
    std::string printed_;                       // the bytes that effects sent, when they are long
    std::vector<uint32_t> slots_;  // effect number + 1 in a slot; 0 for an empty one
    uint32_t state_ = 0;           // the block's state while known_
    bool known_ = false;           // whether state_ is the block's
    uint8_t* live_ = nullptr;      // the live block, while print runs
    // Replays since the block was last written, in turn, and the status
    // that the last of them or a character after them left (-1: none).
    std::vector<Writes> replayed_;
    int status_ = -1;
    // What replays printed since the output was last sent, for one append;
    // room for a short print's whole copy past STAGED_BYTES.
    std::vector<uint8_t> staged_;
    size_t staged_bytes_ = 0;
};

}  // namespace host
