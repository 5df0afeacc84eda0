#include "host/command_replay.h"

#include <cstring>

#include "quillix/filter.h"

namespace host {

namespace {

using quillix::FilterBlock;

// The block is copied in stretches cut at these offsets: the start up to raw_text, raw_text,
// out_capacity up to out_codes, out_codes, and command_table to the end. Moving a member of
// FilterBlock across one of these borders changes what write_block restores.
constexpr size_t RAW_TEXT = offsetof(FilterBlock, raw_text);
constexpr size_t OUT_CAPACITY = offsetof(FilterBlock, out_capacity);
constexpr size_t OUT_CODES = offsetof(FilterBlock, out_codes);
constexpr size_t TABLES = offsetof(FilterBlock, command_table);
constexpr size_t STATUS = offsetof(FilterBlock, status);

uint8_t* live_block() { return reinterpret_cast<uint8_t*>(&quillix::filter_block()); }

const uint8_t* bytes_of(const FilterBlock& block) { return reinterpret_cast<const uint8_t*>(&block); }

// The length of the command that opens at text, up to and with its close
// identifier, when it is short enough to be kept; otherwise 0.
size_t command_length(const uint8_t* text, size_t count, uint8_t close_id, size_t most) {
    size_t within = count < most ? count : most;
    for (size_t i = 1; i < within; i++) {
        if (text[i] == close_id) return i + 1;
    }
    return 0;
}

}  // namespace

CommandReplay::CommandReplay() : slots_(SLOTS, 0) {}

void CommandReplay::number_state() {
    std::string state(reinterpret_cast<const char*>(live_block()), sizeof(FilterBlock));
    std::memset(state.data() + RAW_TEXT, 0, sizeof FilterBlock::raw_text);
    std::memset(state.data() + OUT_CODES, 0, sizeof FilterBlock::out_codes);
    state[STATUS] = 0;
    state_ = states_.emplace(std::move(state), static_cast<uint32_t>(states_.size())).first->second;
    known_ = true;
}

size_t CommandReplay::slot_of(const Key& key) const {
    uint64_t hash = (key.text[0] * 0x9E3779B97F4A7C15u) ^ (key.text[1] * 0xC2B2AE3D27D4EB4Fu) ^
                    (uint64_t{key.state} << 32 | key.length);
    size_t slot = static_cast<size_t>((hash ^ hash >> 29) * 0x94D049BB133111EBu >> 40) & (SLOTS - 1);
    while (slots_[slot] != 0 && !(effects_[slots_[slot] - 1].key == key)) slot = (slot + 1) & (SLOTS - 1);
    return slot;
}

void CommandReplay::flush(emulated::EmulatedPc& pc, uint16_t printer) {
    if (staged_bytes_ == 0) return;
    pc.printer_output(printer).append(reinterpret_cast<const char*>(staged_), staged_bytes_);
    staged_bytes_ = 0;
}

// Prints what the command printed and writes into the live block what it
// wrote: every field, its text and its codes, and no byte of the two
// buffers past them; the tables only when it changed them.
void CommandReplay::replay(emulated::EmulatedPc& pc, const Effect& effect, uint16_t printer) {
    if (effect.printed_bytes <= SHORT_PRINT_BYTES) {
        if (staged_bytes_ > STAGED_BYTES) flush(pc, printer);
        // All of short_print, in a few moves of a fixed size: the bytes past
        // the print are staged_'s slack, written over by the next.
        std::memcpy(staged_ + staged_bytes_, effect.short_print, SHORT_PRINT_BYTES);
        staged_bytes_ += effect.printed_bytes;
    } else {
        flush(pc, printer);
        pc.printer_output(printer).append(printed_.data() + effect.printed_at, effect.printed_bytes);
    }
    const uint8_t* after = bytes_of(effect.block);
    std::memcpy(live_, after, effect.head_bytes);
    std::memcpy(live_ + OUT_CAPACITY, after + OUT_CAPACITY, effect.codes_bytes);
    if (effect.tables) std::memcpy(live_ + TABLES, after + TABLES, sizeof(FilterBlock) - TABLES);
    state_ = effect.state;
}

void CommandReplay::take_command(emulated::EmulatedPc& pc, const Key& key, const uint8_t* text, uint16_t printer) {
    size_t slot = slot_of(key);
    if (slots_[slot] != 0) {
        replay(pc, effects_[slots_[slot] - 1], printer);
        return;
    }
    flush(pc, printer);
    std::string& output = pc.printer_output(printer);
    size_t before = output.size();
    FilterBlock opened = quillix::filter_block();
    quillix::filter_text(text, static_cast<uint16_t>(key.length));
    known_ = false;
    const FilterBlock& block = quillix::filter_block();
    // One command opened, at text: its text fills raw_text and its codes
    // out_codes from their starts. A second one, after the first failed,
    // would have written over a part of the first's.
    bool one = block.raw_length == key.length || std::memchr(text + 1, block.open_id, key.length - 1) == nullptr;
    if ((block.in_command & quillix::IN_COMMAND) != 0 || !one || effects_.size() >= MOST_EFFECTS) return;
    number_state();
    Effect effect{key, state_, static_cast<uint32_t>(printed_.size()), static_cast<uint32_t>(output.size() - before),
                  static_cast<uint16_t>(RAW_TEXT + block.raw_length),
                  static_cast<uint16_t>(OUT_CODES - OUT_CAPACITY + block.out_length),
                  std::memcmp(bytes_of(opened) + TABLES, bytes_of(block) + TABLES, sizeof(FilterBlock) - TABLES) != 0,
                  {}, block};
    if (effect.printed_bytes <= SHORT_PRINT_BYTES) {
        std::memcpy(effect.short_print, output.data() + before, effect.printed_bytes);
    } else {
        printed_.append(output, before);
    }
    effects_.push_back(effect);
    slots_[slot] = static_cast<uint32_t>(effects_.size());
}

void CommandReplay::print(emulated::EmulatedPc& pc, const uint8_t* bytes, size_t count, uint16_t printer) {
    const FilterBlock& block = quillix::filter_block();
    live_ = live_block();
    bool replays = block.printer_number == printer && emulated::is_bios_printer(pc, block.old_handler, printer);
    size_t i = 0;
    while (i < count) {
        size_t left = count - i;
        bool between = (block.in_command & quillix::IN_COMMAND) == 0;
        if (!between || bytes[i] != block.open_id) {
            // Up to the next command's open. Text between commands leaves
            // the state as it was (the status aside, which no command reads).
            flush(pc, printer);
            i += quillix::filter_to_command(bytes + i, static_cast<uint16_t>(left < UINT16_MAX ? left : UINT16_MAX));
            if (!between) known_ = false;
            continue;
        }
        size_t length = replays ? command_length(bytes + i, left, block.close_id, KEY_TEXT_BYTES) : 0;
        if (length == 0) {
            // Its open identifier; the filter takes the rest with the text.
            flush(pc, printer);
            quillix::filter_text(bytes + i, 1);
            known_ = false;
            i++;
            continue;
        }
        if (!known_) number_state();
        Key key{state_, static_cast<uint32_t>(length), {}};
        std::memcpy(key.text, bytes + i, length);
        take_command(pc, key, bytes + i, printer);
        i += length;
    }
    flush(pc, printer);
}

}  // namespace host
