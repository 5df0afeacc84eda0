#include "host/pipeline/command_replay.h"

#include <algorithm>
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

const uint8_t* bytes_of(const FilterBlock& block) { return reinterpret_cast<const uint8_t*>(&block); }

// Sixteen bytes of FFh, then sixteen of 0: from 16 - n on, the mask of the
// first n of sixteen bytes.
constexpr uint8_t FIRST_BYTES[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Word 0 or 1 of the mask of the first count bytes, count at most 16.
uint64_t first_bytes_mask(size_t count, size_t word) {
    uint64_t mask;
    std::memcpy(&mask, FIRST_BYTES + 16 - count + 8 * word, 8);
    return mask;
}

}  // namespace

// Four characters a round while four are left, each checked once.
[[gnu::always_inline]] inline const uint8_t* CommandReplay::passing_run(const Passes& passes,
                                                                        const uint8_t* at,
                                                                        const uint8_t* end) {
    for (; end - at >= 4; at += 4) {
        if (passes[at[0]] == 0) return at;
        if (passes[at[1]] == 0) return at + 1;
        if (passes[at[2]] == 0) return at + 2;
        if (passes[at[3]] == 0) return at + 3;
    }
    while (at != end && passes[*at] != 0) at++;
    return at;
}

CommandReplay::CommandReplay() : slots_(SLOTS, 0), staged_(STAGED_BYTES + SHORT_PRINT_BYTES) {}

void CommandReplay::number_state() {
    std::string state(reinterpret_cast<const char*>(live_), sizeof(FilterBlock));
    std::memset(state.data() + RAW_TEXT, 0, sizeof FilterBlock::raw_text);
    std::memset(state.data() + OUT_CODES, 0, sizeof FilterBlock::out_codes);
    for (size_t field : {offsetof(FilterBlock, pending_digit), offsetof(FilterBlock, quote_char),
                         offsetof(FilterBlock, number), offsetof(FilterBlock, raw_length),
                         offsetof(FilterBlock, raw_length) + 1, offsetof(FilterBlock, out_length),
                         offsetof(FilterBlock, out_length) + 1, STATUS}) {
        state[field] = 0;
    }
    state_ = states_.emplace(std::move(state), static_cast<uint32_t>(states_.size())).first->second;
    if (passes_.size() < states_.size()) passes_.resize(states_.size(), Passes{});
    known_ = true;
}

[[gnu::always_inline]] inline size_t CommandReplay::commands_text(const uint8_t* text, size_t count,
                                                                  uint8_t open_id, uint8_t close_id,
                                                                  Key& key) {
    static_assert(KEY_TEXT_BYTES == sizeof FIRST_BYTES / 2);
    size_t within = count < KEY_TEXT_BYTES ? count : KEY_TEXT_BYTES;
    size_t length = 0;
    for (size_t i = 1; i < within; i++) {
        if (text[i] != close_id) continue;
        length = i + 1;
        if (length == within || text[length] != open_id) break;
        i++;  // the next command's open identifier
    }
    key.length = static_cast<uint32_t>(length);
    if (length == 0) return 0;
    if (within == KEY_TEXT_BYTES) {
        // All sixteen in one move, then the bytes past the commands cleared.
        std::memcpy(key.text, text, KEY_TEXT_BYTES);
        key.text[0] &= first_bytes_mask(length, 0);
        key.text[1] &= first_bytes_mask(length, 1);
    } else {
        key.text[0] = key.text[1] = 0;
        std::memcpy(key.text, text, length);
    }
    return length;
}

[[gnu::always_inline]] inline size_t CommandReplay::slot_of(const Key& key) const {
    uint64_t hash = (key.text[0] * 0x9E3779B97F4A7C15u) ^ (key.text[1] * 0xC2B2AE3D27D4EB4Fu) ^
                    (uint64_t{key.state} << 32 | key.length);
    size_t slot = static_cast<size_t>((hash ^ hash >> 29) * 0x94D049BB133111EBu >> 40) & (SLOTS - 1);
    while (slots_[slot] != 0 && !(effects_[slots_[slot] - 1].key == key)) slot = (slot + 1) & (SLOTS - 1);
    return slot;
}

void CommandReplay::flush(emulated::EmulatedPc& pc, uint16_t printer) {
    if (staged_bytes_ == 0) return;
    pc.printer_output(printer).append(reinterpret_cast<const char*>(staged_.data()), staged_bytes_);
    staged_bytes_ = 0;
}

[[gnu::always_inline]] inline void CommandReplay::stage_short(emulated::EmulatedPc& pc, const uint8_t* bytes,
                                                              size_t count, uint16_t printer) {
    if (staged_bytes_ > STAGED_BYTES) flush(pc, printer);
    // All SHORT_PRINT_BYTES, in moves of a fixed size: the bytes past count
    // are staged_'s slack, written over by the next.
    std::memcpy(staged_.data() + staged_bytes_, bytes, SHORT_PRINT_BYTES);
    staged_bytes_ += count;
}

[[gnu::always_inline]] inline void CommandReplay::stage(emulated::EmulatedPc& pc, const uint8_t* bytes,
                                                        size_t count, uint16_t printer) {
    if (staged_bytes_ + count > STAGED_BYTES) {
        flush(pc, printer);
        if (count > STAGED_BYTES) {
            pc.printer_output(printer).append(reinterpret_cast<const char*>(bytes), count);
            return;
        }
    }
    std::memcpy(staged_.data() + staged_bytes_, bytes, count);
    staged_bytes_ += count;
}

// Prints what the commands printed; what they wrote into the block waits
// for write_block, since nothing reads the block until the filter takes a
// character again: the block's fields that this loop reads are the same
// before and after commands that can be replayed.
[[gnu::always_inline]] inline void CommandReplay::replay(emulated::EmulatedPc& pc, size_t index,
                                                         uint16_t printer) {
    const Effect& effect = effects_[index];
    if (effect.printed_bytes <= SHORT_PRINT_BYTES) {
        stage_short(pc, effect.short_print, effect.printed_bytes, printer);
    } else {
        stage(pc, reinterpret_cast<const uint8_t*>(printed_.data()) + effect.printed_at, effect.printed_bytes,
              printer);
    }
    replayed_.push_back(effect.writes);
    status_ = effect.fields[STATUS];
    state_ = effect.state;
}

// Each byte as the last replay to write it left it: the fields from the last
// one, raw_text and out_codes as far as one of them reached, going back from
// the last; the tables from the last that changed them.
void CommandReplay::write_block() {
    if (!replayed_.empty()) {
        const Effect& last = effects_[replayed_.back().effect];
        std::memcpy(live_, last.fields, RAW_TEXT);
        std::memcpy(live_ + OUT_CAPACITY, last.codes, OUT_CODES - OUT_CAPACITY);
        size_t raw = 0, codes = 0;
        bool tables = false;
        for (auto writes = replayed_.rbegin(); writes != replayed_.rend(); ++writes) {
            const Effect& effect = effects_[writes->effect];
            if (writes->raw_bytes > raw) {
                std::memcpy(live_ + RAW_TEXT + raw, effect.fields + RAW_TEXT + raw, writes->raw_bytes - raw);
                raw = writes->raw_bytes;
            }
            if (writes->codes_bytes > codes) {
                const uint8_t* from = writes->codes_bytes <= SHORT_CODES_BYTES
                                          ? effect.codes + (OUT_CODES - OUT_CAPACITY)
                                          : blocks_[writes->effect].out_codes;
                std::memcpy(live_ + OUT_CODES + codes, from + codes, writes->codes_bytes - codes);
                codes = writes->codes_bytes;
            }
            if (writes->tables && !tables) {
                std::memcpy(live_ + TABLES, bytes_of(blocks_[writes->effect]) + TABLES,
                            sizeof(FilterBlock) - TABLES);
                tables = true;
            }
        }
        replayed_.clear();
    }
    if (status_ >= 0) live_[STATUS] = static_cast<uint8_t>(status_);
    status_ = -1;
}

void CommandReplay::settle(emulated::EmulatedPc& pc, uint16_t printer) {
    flush(pc, printer);
    write_block();
}

void CommandReplay::take_commands(emulated::EmulatedPc& pc, const Key& key, size_t slot, const uint8_t* text,
                                  uint16_t printer) {
    settle(pc, printer);
    std::string& output = pc.printer_output(printer);
    size_t before = output.size();
    FilterBlock opened = quillix::filter_block();
    const FilterBlock& block = quillix::filter_block();
    // Each command is kept when one command opened, at its start, and it
    // ended by its close: its text fills raw_text and its codes out_codes
    // from their starts. A second one, after the first failed, would have
    // written over a part of the first's.
    bool kept = effects_.size() < MOST_EFFECTS;
    size_t raw_most = 0, codes_most = 0;  // how far the commands wrote
    for (size_t at = 0; at < key.length;) {
        const auto* close =
            static_cast<const uint8_t*>(std::memchr(text + at + 1, block.close_id, key.length - at - 1));
        size_t length = static_cast<size_t>(close - (text + at)) + 1;
        quillix::filter_text(text + at, static_cast<uint16_t>(length));
        bool one =
            block.raw_length == length || std::memchr(text + at + 1, block.open_id, length - 1) == nullptr;
        kept = kept && one && (block.in_command & quillix::IN_COMMAND) == 0;
        raw_most = std::max<size_t>(raw_most, block.raw_length);
        codes_most = std::max<size_t>(codes_most, block.out_length);
        at += length;
    }
    known_ = false;
    if (!kept) return;
    number_state();
    bool tables =
        std::memcmp(bytes_of(opened) + TABLES, bytes_of(block) + TABLES, sizeof(FilterBlock) - TABLES) != 0;
    Effect effect{.key = key,
                  .state = state_,
                  .printed_bytes = static_cast<uint16_t>(output.size() - before),
                  .writes = {static_cast<uint32_t>(effects_.size()), static_cast<uint8_t>(raw_most),
                             static_cast<uint8_t>(codes_most), tables},
                  .short_print = {},
                  .fields = {},
                  .codes = {},
                  .printed_at = static_cast<uint32_t>(printed_.size())};
    if (effect.printed_bytes <= SHORT_PRINT_BYTES) {
        std::memcpy(effect.short_print, output.data() + before, effect.printed_bytes);
    } else {
        printed_.append(output, before);
    }
    std::memcpy(effect.fields, bytes_of(block), sizeof effect.fields);
    std::memcpy(effect.codes, bytes_of(block) + OUT_CAPACITY, sizeof effect.codes);
    effects_.push_back(effect);
    blocks_.push_back(block);
    slots_[slot] = static_cast<uint32_t>(effects_.size());
}

void CommandReplay::take_character(emulated::EmulatedPc& pc, const uint8_t* character, uint16_t printer) {
    settle(pc, printer);
    std::string& output = pc.printer_output(printer);
    size_t before = output.size();
    FilterBlock opened = quillix::filter_block();
    quillix::filter_text(character, 1);
    const FilterBlock& block = quillix::filter_block();
    bool passes = output.size() == before + 1 && static_cast<uint8_t>(output.back()) == *character &&
                  std::memcmp(&opened, &block, STATUS) == 0 &&
                  std::memcmp(bytes_of(opened) + STATUS + 1, bytes_of(block) + STATUS + 1,
                              sizeof(FilterBlock) - STATUS - 1) == 0;
    if (passes) {
        passes_[state_][*character] = PASSES | block.status;
    } else {
        known_ = false;
    }
}

size_t CommandReplay::take_text(emulated::EmulatedPc& pc, const uint8_t* bytes, size_t count,
                                uint16_t printer) {
    settle(pc, printer);
    known_ = false;
    size_t taken =
        quillix::filter_to_command(bytes, static_cast<uint16_t>(count < UINT16_MAX ? count : UINT16_MAX));
    if (taken > 0) return taken;
    quillix::filter_text(bytes, 1);  // the open identifier of a command
    return 1;
}

void CommandReplay::print(emulated::EmulatedPc& pc, const uint8_t* bytes, size_t count, uint16_t printer) {
    live_ = reinterpret_cast<uint8_t*>(&quillix::filter_block());
    const FilterBlock& block = quillix::filter_block();
    bool replays = block.printer_number == printer && emulated::is_bios_printer(pc, block.old_handler, printer);
    const uint8_t* at = bytes;
    const uint8_t* end = bytes + count;
    while (at != end) {
        if (!replays || (block.in_command & quillix::IN_COMMAND) != 0) {
            at += take_text(pc, at, static_cast<size_t>(end - at), printer);
            continue;
        }
        if (!known_) number_state();
        const Passes& passes = passes_[state_];
        const uint8_t* run = passing_run(passes, at, end);
        if (run != at) {
            size_t length = static_cast<size_t>(run - at);
            if (length <= SHORT_PRINT_BYTES && end - at >= static_cast<ptrdiff_t>(SHORT_PRINT_BYTES)) {
                stage_short(pc, at, length, printer);
            } else {
                stage(pc, at, length, printer);
            }
            status_ = static_cast<uint8_t>(passes[run[-1]]);
            at = run;
            continue;
        }
        Key key{state_, 0, {}};
        if (*at == block.open_id &&
            commands_text(at, static_cast<size_t>(end - at), block.open_id, block.close_id, key) != 0) {
            size_t slot = slot_of(key);
            if (slots_[slot] != 0) {
                replay(pc, slots_[slot] - 1, printer);
            } else {
                take_commands(pc, key, slot, at, printer);
            }
            at += key.length;
        } else {
            take_character(pc, at, printer);
            at++;
        }
    }
    settle(pc, printer);
}

}  // namespace host
