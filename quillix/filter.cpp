// The resident printer filter. Everything here but filter_to_command,
// filter_text and flush_command stays in memory (section .resident.text, after the block): it
// must not use jump tables or literals, which the real PC's linker would put
// outside the kept part.
//
// A command runs through these checks, one character at a time: append to
// raw_text (the 128th character aborts); inside quotes, append to out_codes
// as it is; the close identifier ends it; then, with letters folded to upper
// case, a mode letter or quote mark acts at once (a pending number stays
// pending), a digit extends the number, and any other character first sends
// a pending number and is then looked up in the tables.
//
// The code is shaped for its size under g++ -m16, where every 32-bit value
// costs a prefix: the routines reach the one live block through
// filter_block(), a fixed address on the real PC, instead of passing it, and
// the checks of a character answer only whether the command goes on (false:
// it aborts), so that abort_command is called from one place.
#include "quillix/filter.h"

#include "machine/ports.h"
#include "machine/printer.h"

namespace quillix {

namespace {

// pass_on for each of count bytes, in order.
[[gnu::section(".resident.text")]] void send_run(const uint8_t* bytes, uint16_t count) {
    FilterBlock& block = filter_block();
    block.status = machine::printer_send(block.old_handler, bytes, count, block.printer_number, block.status);
}

// Sends one request to old_handler as an interrupt call would and keeps the
// AH that comes back in status.
[[gnu::section(".resident.text")]] void pass_on(uint8_t function, uint8_t character, uint16_t printer) {
    FilterBlock& block = filter_block();
    block.status = machine::printer_call(block.old_handler, function, character, printer);
}

// Ends the command at its close identifier: sends out_codes, then in mode X
// one blank per character of raw_text.
[[gnu::section(".resident.text")]] void end_command() {
    FilterBlock& block = filter_block();
    block.in_command = 0;
    send_run(block.out_codes, block.out_length);
    if (block.pad_mode != 0) return;
    block.status = machine::printer_repeat(block.old_handler, ' ', block.raw_length, block.printer_number,
                                           block.status);
}

// Ends the command as a failure: sends raw_text exactly as it came in.
[[gnu::section(".resident.text")]] void abort_command() {
    FilterBlock& block = filter_block();
    block.in_command = 0;
    send_run(block.raw_text, block.raw_length);
}

// Appends a byte to out_codes; false when out_codes has reached its
// capacity, which aborts the command.
[[gnu::section(".resident.text")]] bool append_code(uint8_t byte) {
    FilterBlock& block = filter_block();
    block.out_codes[block.out_length++] = byte;
    return block.out_length < block.out_capacity;
}

// The entry for the key: first in command_table, then on into printer_table,
// which directly follows it; null when the key is not there.
[[gnu::section(".resident.text")]] const uint8_t* find_entry(uint8_t key) {
    FilterBlock& block = filter_block();
    const uint8_t* end = block.printer_table + PRINTER_TABLE_BYTES;
    for (const uint8_t* at = block.command_table; at + 1 < end && *at != TABLE_END; at += 2 + at[1]) {
        if (*at == key) return at;
    }
    return nullptr;
}

// A separator or command letter: a pending number goes out first, then the
// entry's bytes; false when the command aborts.
[[gnu::section(".resident.text")]] bool take_element(uint8_t letter) {
    FilterBlock& block = filter_block();
    if (block.pending_digit != 0) {
        if (!append_code(block.number)) return false;
        block.number = 0;
        block.pending_digit = 0;
    }
    const uint8_t* entry = find_entry(letter);
    if (entry == nullptr) return false;
    for (const uint8_t* code = entry + 2; code != entry + 2 + entry[1]; code++) {
        if (!append_code(*code)) return false;
    }
    return true;
}

// A character after the checks of quotes and the close identifier, letters
// folded: a mode letter or quote mark, a digit, or an element; false when it
// aborts the command.
[[gnu::section(".resident.text")]] bool take_letter(uint8_t letter) {
    FilterBlock& block = filter_block();
    if (letter == 'Q' || letter == 'R') {
        block.literal_mode = letter == 'Q';
    } else if (letter == '"' || letter == '\'') {
        block.quote_char = letter;
    } else if (letter == 'I') {
        load_printer_table(block.TABLE_I, TABLE_I_BYTES);
    } else if (letter == 'O') {
        load_printer_table(block.TABLE_O, TABLE_O_BYTES);
    } else if (letter == 'X' || letter == 'Y') {
        block.pad_mode = letter == 'Y';
    } else if (letter >= '0' && letter <= '9') {
        uint16_t value = static_cast<uint16_t>(block.number * block.number_base + (letter - '0'));
        if (value > 255) return false;
        block.number = static_cast<uint8_t>(value);
        block.pending_digit = letter;
    } else {
        return take_element(letter);
    }
    return true;
}

// A character of the command being collected; false when it aborts the
// command. The close identifier ends the command here.
[[gnu::section(".resident.text")]] bool collect(uint8_t c) {
    FilterBlock& block = filter_block();
    block.raw_text[block.raw_length++] = c;
    if (block.raw_length >= block.raw_capacity) return false;
    if (block.quote_char != 0) {
        if (c != block.quote_char) return append_code(c);
        block.quote_char = 0;
        return true;
    }
    if (c == block.close_id) {
        if (block.literal_mode != 0) return false;
        // Room is left: every append below 128 bytes returned, so this one
        // fits, and what append_code answers for the end does not matter.
        if (block.pending_digit != 0) append_code(block.number);
        end_command();
        return true;
    }
    return take_letter(c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - ('a' - 'A')) : c);
}

[[gnu::section(".resident.text")]] void open_command() {
    FilterBlock& block = filter_block();
    block.raw_text[0] = block.open_id;
    block.raw_length = 1;
    block.out_length = 0;
    block.pending_digit = 0;
    block.quote_char = 0;
    block.number = 0;
    block.in_command = IN_COMMAND;
}

[[gnu::section(".resident.text")]] void take_request(uint8_t function, uint8_t character, uint16_t printer) {
    FilterBlock& block = filter_block();
    block.status = STATUS_COLLECTED;
    if (printer != block.printer_number || function != machine::PRINT_CHARACTER) {
        pass_on(function, character, printer);
    } else if ((block.in_command & IN_COMMAND) != 0) {
        if (!collect(character)) abort_command();
    } else if (character == block.open_id) {
        open_command();
    } else {
        pass_on(function, character, printer);
    }
}

}  // namespace

[[gnu::section(".resident.text")]] uint8_t filter_request(uint8_t function, uint8_t character,
                                                          uint16_t printer) {
    machine::interrupts_on();
    take_request(function, character, printer);
    return filter_block().status;
}

// Both tables are the block's own and fit printer_table.
static_assert(TABLE_I_BYTES <= PRINTER_TABLE_BYTES && TABLE_O_BYTES <= PRINTER_TABLE_BYTES);

[[gnu::section(".resident.text")]] void load_printer_table(const uint8_t* table, uint16_t bytes) {
    FilterBlock& block = filter_block();
    for (uint16_t i = 0; i < bytes; i++) block.printer_table[i] = table[i];
}

// Only a stream needs these three, so they are not kept resident.

// Between commands, the characters up to the next open identifier would each
// pass on unchanged, so they go to the previous handler as one run.
uint16_t filter_to_command(const uint8_t* text, uint16_t count) {
    FilterBlock& block = filter_block();
    uint16_t i = 0;
    while (i < count) {
        if ((block.in_command & IN_COMMAND) != 0) {
            filter_request(machine::PRINT_CHARACTER, text[i++], block.printer_number);
            continue;
        }
        uint8_t open_id = block.open_id;
        const uint8_t* run = text + i;
        const uint8_t* end = text + count;
        while (run != end && *run != open_id) run++;
        if (run == text + i) break;
        send_run(text + i, static_cast<uint16_t>(run - (text + i)));
        i = static_cast<uint16_t>(run - text);
    }
    return i;
}

uint8_t filter_text(const uint8_t* text, uint16_t count) {
    FilterBlock& block = filter_block();
    uint16_t i = filter_to_command(text, count);
    while (i < count) {
        filter_request(machine::PRINT_CHARACTER, text[i++], block.printer_number);
        i = static_cast<uint16_t>(i + filter_to_command(text + i, static_cast<uint16_t>(count - i)));
    }
    return block.status;
}

uint8_t flush_command() {
    FilterBlock& block = filter_block();
    block.status = STATUS_COLLECTED;
    if ((block.in_command & IN_COMMAND) != 0) abort_command();
    return block.status;
}

}  // namespace quillix
