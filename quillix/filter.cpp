// The resident printer filter. Everything here but flush_command stays in
// memory (section .resident.text, after the block): it must not use jump
// tables or literals, which the real PC's linker would put outside the kept
// part.
//
// A command runs through these checks, one character at a time: append to
// raw_text (the 128th character aborts); inside quotes, append to out_codes
// as it is; the close identifier ends it; then, with letters folded to upper
// case, a mode letter or quote mark acts at once (a pending number stays
// pending), a digit extends the number, and any other character first sends
// a pending number and is then looked up in the tables.
#include "quillix/filter.h"

#include "machine/ports.h"
#include "machine/printer.h"

namespace quillix {

namespace {

[[gnu::section(".resident.text")]] bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

[[gnu::section(".resident.text")]] uint8_t folded(uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - ('a' - 'A')) : c;
}

// Appends a byte to out_codes; false when out_codes has reached its capacity,
// which aborts the command.
[[gnu::section(".resident.text")]] bool append_code(FilterBlock& block, uint8_t byte) {
    block.out_codes[block.out_length++] = byte;
    return block.out_length < block.out_capacity;
}

// pass_on for each of count bytes, in order.
[[gnu::section(".resident.text")]] void send_run(FilterBlock& block, const uint8_t* bytes, uint16_t count) {
    block.status = machine::printer_send(block.old_handler, bytes, count, block.printer_number, block.status);
}

// The entry for the key: first in command_table, then on into printer_table;
// null when the key is not there. The block is read as bytes because the
// lookup crosses from one table into the next.
[[gnu::section(".resident.text")]] const uint8_t* find_entry(const FilterBlock& block, uint8_t key) {
    constexpr uint16_t END = offsetof(FilterBlock, printer_table) + PRINTER_TABLE_BYTES;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&block);
    uint16_t at = offsetof(FilterBlock, command_table);
    while (at + 1 < END && bytes[at] != TABLE_END) {
        if (bytes[at] == key) return bytes + at;
        at = static_cast<uint16_t>(at + 2 + bytes[at + 1]);
    }
    return nullptr;
}

[[gnu::section(".resident.text")]] void open_command(FilterBlock& block) {
    block.raw_text[0] = block.open_id;
    block.raw_length = 1;
    block.out_length = 0;
    block.pending_digit = 0;
    block.quote_char = 0;
    block.number = 0;
    block.in_command = IN_COMMAND;
}

[[gnu::section(".resident.text")]] void close_command(FilterBlock& block) {
    if (block.literal_mode != 0) return abort_command(block);
    // Room is left: every append below 128 bytes returned, so this one fits.
    if (block.pending_digit != 0) block.out_codes[block.out_length++] = block.number;
    end_command(block);
}

// Mode letters and quote marks; false for any other character.
[[gnu::section(".resident.text")]] bool take_mode(FilterBlock& block, uint8_t letter) {
    if (letter == 'Q' || letter == 'R') {
        block.literal_mode = letter == 'Q';
    } else if (letter == '"' || letter == '\'') {
        block.quote_char = letter;
    } else if (letter == 'I' || letter == 'O') {
        load_printer_table(block, letter == 'I' ? block.TABLE_I : block.TABLE_O);
    } else if (letter == 'X' || letter == 'Y') {
        block.pad_mode = letter == 'Y';
    } else {
        return false;
    }
    return true;
}

[[gnu::section(".resident.text")]] void take_digit(FilterBlock& block, uint8_t digit) {
    uint16_t value = static_cast<uint16_t>(block.number * block.number_base + (digit - '0'));
    if (value > 255) return abort_command(block);
    block.number = static_cast<uint8_t>(value);
    block.pending_digit = digit;
}

// A separator or command letter: a pending number goes out first, then the
// entry's bytes.
[[gnu::section(".resident.text")]] void take_element(FilterBlock& block, uint8_t letter) {
    if (block.pending_digit != 0) {
        if (!append_code(block, block.number)) return abort_command(block);
        block.number = 0;
        block.pending_digit = 0;
    }
    const uint8_t* entry = find_entry(block, letter);
    if (entry == nullptr) return abort_command(block);
    for (uint8_t i = 0; i < entry[1]; i++) {
        if (!append_code(block, entry[2 + i])) return abort_command(block);
    }
}

[[gnu::section(".resident.text")]] void collect(FilterBlock& block, uint8_t c) {
    block.raw_text[block.raw_length++] = c;
    if (block.raw_length >= block.raw_capacity) return abort_command(block);
    if (block.quote_char != 0) {
        if (c == block.quote_char) {
            block.quote_char = 0;
        } else if (!append_code(block, c)) {
            abort_command(block);
        }
        return;
    }
    if (c == block.close_id) return close_command(block);
    uint8_t letter = folded(c);
    if (take_mode(block, letter)) return;
    if (is_digit(letter)) return take_digit(block, letter);
    take_element(block, letter);
}

[[gnu::section(".resident.text")]] void take_request(FilterBlock& block, uint8_t function,
                                                     uint8_t character, uint16_t printer) {
    block.status = STATUS_COLLECTED;
    if (printer != block.printer_number || function != machine::PRINT_CHARACTER) {
        pass_on(block, function, character, printer);
    } else if ((block.in_command & IN_COMMAND) != 0) {
        collect(block, character);
    } else if (character == block.open_id) {
        open_command(block);
    } else {
        pass_on(block, function, character, printer);
    }
}

}  // namespace

[[gnu::section(".resident.text")]] uint8_t filter_request(uint8_t function, uint8_t character,
                                                          uint16_t printer) {
    machine::interrupts_on();
    FilterBlock& block = filter_block();
    take_request(block, function, character, printer);
    return block.status;
}

[[gnu::section(".resident.text")]] void pass_on(FilterBlock& block, uint8_t function,
                                                uint8_t character, uint16_t printer) {
    block.status = machine::printer_call(block.old_handler, function, character, printer);
}

// Both tables are the block's own and fit printer_table.
static_assert(TABLE_I_BYTES <= PRINTER_TABLE_BYTES && TABLE_O_BYTES <= PRINTER_TABLE_BYTES);

[[gnu::section(".resident.text")]] void load_printer_table(FilterBlock& block, const uint8_t* table) {
    uint16_t end = 0;
    while (table[end] != TABLE_END) end = static_cast<uint16_t>(end + 2 + table[end + 1]);
    for (uint16_t i = 0; i <= end; i++) block.printer_table[i] = table[i];
}

[[gnu::section(".resident.text")]] void end_command(FilterBlock& block) {
    block.in_command = 0;
    send_run(block, block.out_codes, block.out_length);
    if (block.pad_mode != 0) return;
    block.status = machine::printer_repeat(block.old_handler, ' ', block.raw_length, block.printer_number,
                                           block.status);
}

[[gnu::section(".resident.text")]] void abort_command(FilterBlock& block) {
    block.in_command = 0;
    send_run(block, block.raw_text, block.raw_length);
}

// Only a stream needs these two, so they are not kept resident.

// Between commands, the characters up to the next open identifier would each
// pass on unchanged, so they go to the previous handler as one run.
uint8_t filter_text(const uint8_t* text, uint16_t count) {
    FilterBlock& block = filter_block();
    uint16_t i = 0;
    while (i < count) {
        if ((block.in_command & IN_COMMAND) != 0 || text[i] == block.open_id) {
            take_request(block, machine::PRINT_CHARACTER, text[i++], block.printer_number);
            continue;
        }
        uint16_t run = i;
        while (run < count && text[run] != block.open_id) run++;
        send_run(block, text + i, static_cast<uint16_t>(run - i));
        i = run;
    }
    return block.status;
}

uint8_t flush_command() {
    FilterBlock& block = filter_block();
    block.status = STATUS_COLLECTED;
    if ((block.in_command & IN_COMMAND) != 0) abort_command(block);
    return block.status;
}

}  // namespace quillix
