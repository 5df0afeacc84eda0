// Fetching a line: the bytes are taken one at a time from the text buffer,
// which is read on from the file when a line runs past its end, and expanded
// into the line buffer.
#include "kz/viewer/line_fetch.h"

#include "kz/core/heap.h"
#include "kz/screen/prompts.h"
#include "kz/viewer/line_index.h"
#include "kz/viewer/text_view.h"
#include "machine/video.h"
#include "runtime/memory.h"

namespace kz {

LineBuffer line_buffer{nullptr, 0, 0, FIRST_GROWTH_STEP, nullptr};

namespace {

constexpr uint8_t TAB = 0x09;
constexpr uint8_t LINE_FEED = 0x0A;
constexpr uint8_t CARRIAGE_RETURN = 0x0D;
constexpr uint8_t END_OF_TEXT = 0x1A;
constexpr uint16_t TAB_COLUMNS = 8;
constexpr int16_t NO_BYTE = -1;

// The next byte as stored, without taking it: the following block is read
// when the buffer is used up. NO_BYTE at the end of the text, which is also
// its first 1Ah: the index ends the text there, so the fetch does too.
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] int16_t peek_byte() {
    BlockCache& c = block_cache;
    if (c.read_index >= c.valid_bytes) {
        // Past the size the file was opened with nothing is read: the
        // buffer keeps the last block for the next fetch.
        if (c.loaded_start + c.valid_bytes >= viewed_file.size_bytes) return NO_BYTE;
        c.loaded_start += c.valid_bytes;
        c.valid_bytes = read_viewed_text();
        note_text_end();
        c.read_index = 0;
        if (c.valid_bytes == 0) {
            // The end of the file: the buffer holds no valid byte, so the
            // next fetch of a line there reads its block again (the look
            // past a carriage return gets here too).
            c.loaded_handle = 0;
            return NO_BYTE;
        }
    }
    uint8_t b = c.text[c.read_index];
    return b == END_OF_TEXT ? NO_BYTE : b;
}

[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void store(const char* characters, uint16_t count) {
    LineBuffer& l = line_buffer;
    if (l.line_capacity <= l.line_length + count) grow_line_buffer(static_cast<uint16_t>(l.line_length + count + 1));
    runtime::mem_copy(l.line_text + l.line_length, characters, count);
    l.line_length = static_cast<uint16_t>(l.line_length + count);
}

// The characters beside the cells, as many as the line buffer holds cells.
uint32_t* allocate_characters(uint16_t capacity) {
    return static_cast<uint32_t*>(allocate(static_cast<uint16_t>((capacity + 1) * sizeof(uint32_t))));
}

// A character that code page 437 has not, in its cells with the character
// beside the first; a combining mark takes none.
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void store_character(uint32_t point) {
    LineBuffer& l = line_buffer;
    uint16_t cells = machine::terminal_character_cells(point);
    if (cells == 0) return;
    if (l.line_capacity <= l.line_length + cells) grow_line_buffer(static_cast<uint16_t>(l.line_length + cells + 1));
    if (l.line_characters == nullptr) l.line_characters = allocate_characters(l.line_capacity);
    l.line_characters[l.line_length] = point;
    l.line_text[l.line_length++] = static_cast<char>(machine::CHARACTER_CELL);
    if (cells == 2) {
        l.line_characters[l.line_length] = machine::RIGHT_HALF;
        l.line_text[l.line_length++] = static_cast<char>(machine::CHARACTER_TAIL);
    }
}

// A character of UTF-8 from its lead byte: the continuation bytes that
// follow are taken with it. A lead byte without its sequence is shown as the
// 8-bit view shows it; of a sequence cut short, the bytes taken show as one
// "?", and so does a whole one that spells no character to show (an
// overlong form, a surrogate, a value past U+10FFFF, a control), so that a
// key of "?" finds it. A character that code page 437 has is its byte; any
// other goes to the line buffer itself, and nothing is left to store.
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] uint16_t expand_utf8(uint8_t lead, char* out) {
    uint16_t length = utf8_length(lead);
    uint32_t point = lead & (0x7F >> length);
    out[0] = static_cast<char>(lead);
    for (uint16_t k = 1; k < length; k++) {
        int16_t next = peek_byte();
        if (next == NO_BYTE || (next & 0xC0) != 0x80) {
            if (k > 1) out[0] = NO_CELL_CHARACTER;
            return 1;
        }
        block_cache.read_index++;
        point = point << 6 | (static_cast<uint32_t>(next) & 0x3F);
    }
    if (length == 0) return 1;
    // The least value of the form's length: below it the form is overlong.
    uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    int16_t byte = point < least ? NO_CELL_CHARACTER : machine::terminal_character_byte(point);
    if (byte >= 0x80 || byte == NO_CELL_CHARACTER) {
        out[0] = static_cast<char>(byte);
        return 1;
    }
    store_character(point);
    return 0;
}

// The characters a byte is shown as; their count. A carriage return is
// dropped before a line feed, even when the feed opens the next block.
// Runs for every byte, as peek_byte and store do, so none of the three has
// a stack check of its own (kz/core/stack_check.cpp).
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] uint16_t expand(uint8_t byte, char* out) {
    if (byte >= 0x80 && utf8_view()) return expand_utf8(byte, out);
    uint8_t c = shown_byte(byte);
    if (c == CARRIAGE_RETURN && peek_byte() == LINE_FEED) return 0;
    if (c == TAB) {
        auto blanks = static_cast<uint16_t>(TAB_COLUMNS - line_buffer.line_length % TAB_COLUMNS);
        runtime::mem_fill(out, ' ', blanks);
        return blanks;
    }
    if (c < 0x20) {
        out[0] = static_cast<char>(CONTROL_MARK);
        out[1] = static_cast<char>(c + 0x40);
        return 2;
    }
    out[0] = static_cast<char>(c);
    return 1;
}

void drop_trailing_blanks() {
    LineBuffer& l = line_buffer;
    while (l.line_length > 1 && l.line_text[l.line_length - 2] == ' ') {
        l.line_text[l.line_length - 2] = l.line_text[l.line_length - 1];
        l.line_length--;
    }
}

}  // namespace

int16_t seek_line(ViewPosition& view, uint32_t n) {
    line_buffer.line_length = 0;
    if (!reach_line(n)) return 1;
    if (!load_position(line_start(view, n))) block_cache.loaded_handle = 0;
    return 0;
}

// A line is complete at its line feed (the byte as stored: 8Ah does not end
// a line, as the index does not end one there; the 7-bit view shows it as a
// control character), at the end of the text, or once it is above 1,024
// columns.
void fetch_line() {
    LineBuffer& l = line_buffer;
    const char line_feed = static_cast<char>(LINE_FEED);
    l.line_length = 0;
    if (block_cache.loaded_handle <= 0) {
        store(&line_feed, 1);
        return;
    }
    for (;;) {
        int16_t byte = peek_byte();
        if (byte == NO_BYTE) {
            store(&line_feed, 1);
            break;
        }
        block_cache.read_index++;
        if (byte == LINE_FEED) {
            store(&line_feed, 1);
            break;
        }
        char out[TAB_COLUMNS];
        store(out, expand(static_cast<uint8_t>(byte), out));
        if (l.line_length > LONG_LINE_BYTES) break;
    }
    drop_trailing_blanks();
}

void fetch_line_at(ViewPosition& view, uint32_t n) {
    if (seek_line(view, n) == 0) {
        fetch_line();
        return;
    }
    const char line_feed = static_cast<char>(LINE_FEED);
    store(&line_feed, 1);
}

// Follows expand: a blank comes of a blank or a tab, a letter from 40h to
// 5Fh of itself or of the control character it marks, any character of
// itself; in the 7-bit view each also of itself with the top bit set. In
// the other views a byte from 80h never shows as a character below 80h.
uint16_t bytes_shown_as(uint8_t x, bool marked, uint8_t* bytes) {
    uint16_t count = 1;
    bytes[0] = x;
    if (x == ' ') {
        bytes[count++] = TAB;
    } else if (x < ' ' || x >= CONTROL_MARK || x == '?') {
        // "?" is left to the fetch too: it is what a view shows for a
        // sequence cut short, from bytes of any value.
        return 0;
    } else if (x >= 0x40 && x < 0x60 && marked) {
        bytes[count++] = static_cast<uint8_t>(x - 0x40);
    }
    if (!seven_bit_view) return count;
    for (uint16_t i = 0; i < count; i++) bytes[count + i] = static_cast<uint8_t>(bytes[i] | 0x80);
    return static_cast<uint16_t>(2 * count);
}

void grow_line_buffer(uint16_t needed) {
    LineBuffer& l = line_buffer;
    uint16_t capacity = static_cast<uint16_t>(l.line_capacity + l.growth_step);
    if (capacity < needed) capacity = needed;
    auto* text = static_cast<char*>(allocate(static_cast<uint16_t>(capacity + 1)));
    l.growth_step = static_cast<uint16_t>(l.growth_step + l.growth_step / 2);
    if (l.line_text != nullptr) {
        runtime::mem_copy(text, l.line_text, l.line_capacity);
        release(l.line_text);
    }
    if (l.line_characters != nullptr) {
        uint32_t* characters = allocate_characters(capacity);
        runtime::mem_copy(characters, l.line_characters, l.line_capacity * sizeof(uint32_t));
        release(l.line_characters);
        l.line_characters = characters;
    }
    l.line_text = text;
    l.line_capacity = capacity;
}

void release_line_buffer() {
    if (line_buffer.line_text != nullptr) release(line_buffer.line_text);
    if (line_buffer.line_characters != nullptr) release(line_buffer.line_characters);
    line_buffer = {nullptr, 0, 0, FIRST_GROWTH_STEP, nullptr};
}

}  // namespace kz
