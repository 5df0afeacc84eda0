#include "host/command_replay.h"

#include <cstring>

#include "quillix/filter.h"

namespace host {

namespace {

using quillix::FilterBlock;

constexpr size_t RAW_TEXT = offsetof(FilterBlock, raw_text);
constexpr size_t OUT_CAPACITY = offsetof(FilterBlock, out_capacity);
constexpr size_t OUT_CODES = offsetof(FilterBlock, out_codes);
constexpr size_t TABLES = offsetof(FilterBlock, command_table);
constexpr size_t STATUS = offsetof(FilterBlock, status);

uint8_t* live_block() { return reinterpret_cast<uint8_t*>(&quillix::filter_block()); }

std::string block_bytes() { return std::string(reinterpret_cast<const char*>(live_block()), sizeof(FilterBlock)); }

// Writes into the live block what a command wrote: every field, its text
// and its codes, and no byte of the two buffers past them; the tables only
// when it left another state, since they are part of the state.
void replay_block(const std::string& after, bool same_state) {
    const auto& block = *reinterpret_cast<const FilterBlock*>(after.data());
    uint8_t* live = live_block();
    std::memcpy(live, after.data(), RAW_TEXT + block.raw_length);
    std::memcpy(live + OUT_CAPACITY, after.data() + OUT_CAPACITY, OUT_CODES - OUT_CAPACITY + block.out_length);
    if (!same_state) std::memcpy(live + TABLES, after.data() + TABLES, sizeof(FilterBlock) - TABLES);
}

// The length of the command that opens at text, up to and with its close
// identifier, when it is short enough to be kept; otherwise 0.
size_t command_length(const uint8_t* text, size_t count, uint8_t close_id, size_t most) {
    size_t within = count < most ? count : most;
    const void* close = within > 1 ? std::memchr(text + 1, close_id, within - 1) : nullptr;
    return close == nullptr ? 0 : static_cast<size_t>(static_cast<const uint8_t*>(close) - text) + 1;
}

}  // namespace

CommandReplay::CommandReplay() : slots_(SLOTS, 0) {}

void CommandReplay::number_state() {
    std::string state = block_bytes();
    std::memset(state.data() + RAW_TEXT, 0, sizeof FilterBlock::raw_text);
    std::memset(state.data() + OUT_CODES, 0, sizeof FilterBlock::out_codes);
    state[STATUS] = 0;
    state_ = states_.emplace(std::move(state), static_cast<uint32_t>(states_.size())).first->second;
    known_ = true;
}

size_t CommandReplay::slot_of(const Key& key) const {
    uint64_t hash = (key.text[0] * 0x9E3779B97F4A7C15u) ^ (key.text[1] * 0xC2B2AE3D27D4EB4Fu) ^
                    (uint64_t{key.state} << 32 | key.length);
    return static_cast<size_t>((hash ^ hash >> 29) * 0x94D049BB133111EBu >> 40) & (SLOTS - 1);
}

void CommandReplay::take_command(emulated::EmulatedPc& pc, const uint8_t* text, size_t count, uint16_t printer) {
    if (!known_) number_state();
    Key key{state_, static_cast<uint32_t>(count), {}};
    std::memcpy(key.text, text, count);
    size_t slot = slot_of(key);
    while (slots_[slot] != 0 && !(effects_[slots_[slot] - 1].key == key)) slot = (slot + 1) & (SLOTS - 1);
    std::string& output = pc.printer_output(printer);
    if (slots_[slot] != 0) {
        const Effect& effect = effects_[slots_[slot] - 1];
        output += effect.printed;
        replay_block(effect.block, effect.state == state_);
        state_ = effect.state;
        return;
    }
    size_t before = output.size();
    quillix::filter_text(text, static_cast<uint16_t>(count));
    const FilterBlock& block = quillix::filter_block();
    known_ = false;
    bool whole = (block.in_command & quillix::IN_COMMAND) == 0 && block.raw_length == count;
    if (!whole || effects_.size() >= MOST_EFFECTS) return;
    number_state();
    effects_.push_back({key, output.substr(before), block_bytes(), state_});
    slots_[slot] = static_cast<uint32_t>(effects_.size());
}

void CommandReplay::print(emulated::EmulatedPc& pc, const uint8_t* bytes, size_t count, uint16_t printer) {
    const FilterBlock& block = quillix::filter_block();
    bool replays = block.printer_number == printer && emulated::is_bios_printer(pc, block.old_handler, printer);
    size_t i = 0;
    while (i < count) {
        bool between = (block.in_command & quillix::IN_COMMAND) == 0;
        size_t length = replays && between && bytes[i] == block.open_id
                            ? command_length(bytes + i, count - i, block.close_id, KEY_TEXT_BYTES) : 0;
        if (length > 0) {
            take_command(pc, bytes + i, length, printer);
        } else {
            // Up to the next open identifier. Text between commands leaves
            // the state as it was (the status aside, which no command reads).
            bool plain = between && bytes[i] != block.open_id;
            const void* open = std::memchr(bytes + i + 1, block.open_id, count - i - 1);
            length = open == nullptr ? count - i : static_cast<size_t>(static_cast<const uint8_t*>(open) - (bytes + i));
            if (length > UINT16_MAX) length = UINT16_MAX;
            quillix::filter_text(bytes + i, static_cast<uint16_t>(length));
            if (!plain) known_ = false;
        }
        i += length;
    }
}

}  // namespace host
