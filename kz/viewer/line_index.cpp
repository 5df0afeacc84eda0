// Building and walking the line index.
//
// The build scans each block read for the next line feed or 1Ah and counts
// the bytes between; lines are gathered in a local node and copied to the
// heap when the node is full, so the index costs one allocation per node.
#include "kz/viewer/line_index.h"

#include "kz/screen/lines.h"
#include "kz/core/heap.h"
#include "machine/memory.h"
#include "runtime/file_handle.h"
#include "runtime/memory.h"

namespace kz {

const char VIEWED_FILE_CHANGED[] = "File Changed Since it was Opened - View it Again";

ViewedFile viewed_file;
BlockCache block_cache;

namespace {

constexpr uint8_t LINE_FEED = 0x0A;
constexpr uint8_t END_OF_TEXT = 0x1A;
constexpr uint32_t ONE_BYTE_LIMIT = 128;
constexpr uint32_t TWO_BYTE_LIMIT = 16512;
const char LONG_LINE[] = "Extremely Long Line - Truncated";

// The node being filled while the index is built.
struct PendingNode {
    uint8_t line_count;
    uint16_t length_bytes;
    uint32_t start;                       // byte position of its first line
    uint8_t lengths[NODE_LENGTH_BYTES];
};

// The state of one build.
struct IndexBuild {
    int16_t handle;
    IndexNode* end_node;
    IndexNode* first_node;
    IndexNode* last_node;
    uint32_t next_line;    // byte position where the next line starts
    uint32_t text_limit;   // the last byte position whose block number fits
    PendingNode pending;
};

// Copies the pending node to the heap and links it in; 0 when it cannot be
// had with index_keep left in one piece (the first node is always made: the
// text buffer was sized to leave room for it).
int16_t close_node(IndexBuild& build) {
    PendingNode& p = build.pending;
    auto bytes = static_cast<uint16_t>(NODE_HEADER_BYTES + p.length_bytes);
    auto* node = static_cast<IndexNode*>(allocate_raw(bytes));
    uint16_t keep = block_cache.index_keep > VIEW_RESERVE ? block_cache.index_keep : VIEW_RESERVE;
    if (build.first_node != nullptr && (node == nullptr || largest_allocation() < keep)) {
        if (node != nullptr) release(node);
        return 0;
    }
    if (node == nullptr) node = static_cast<IndexNode*>(allocate(bytes));
    uint16_t block_bytes = block_cache.block_bytes;
    node->line_count = p.line_count;
    node->handle = static_cast<uint8_t>(build.handle);
    node->first_block = static_cast<int16_t>(p.start / block_bytes);
    node->first_offset = static_cast<uint16_t>(p.start % block_bytes);
    runtime::mem_copy(node->lengths, p.lengths, p.length_bytes);
    node->next_node = machine::near_offset(build.end_node);
    if (build.first_node == nullptr) {
        node->prev_node = 0;
        build.first_node = node;
    } else {
        node->prev_node = machine::near_offset(build.last_node);
        build.last_node->next_node = machine::near_offset(node);
    }
    build.last_node = node;
    viewed_file.total_lines = static_cast<int16_t>(viewed_file.total_lines + p.line_count);
    p.line_count = 0;
    p.length_bytes = 0;
    p.start = build.next_line;
    return 1;
}

// Records one line; 0 when the index can take no more lines. It runs for
// every line read, so it has no stack check of its own: what it calls has.
[[gnu::no_instrument_function]] int16_t record_line(IndexBuild& build, uint32_t length) {
    PendingNode& p = build.pending;
    if (build.next_line + length > build.text_limit) return 0;  // its end's block would not fit
    if (viewed_file.total_lines + p.line_count >= MAX_LINES) return 0;
    if ((p.line_count >= NODE_LINE_LIMIT || p.length_bytes >= NODE_BYTES_LIMIT) && close_node(build) == 0) return 0;
    if (length > LONG_LINE_BYTES) show_message(LONG_LINE, VIEWER_KEYS_LINE);
    p.length_bytes = static_cast<uint16_t>(p.length_bytes + encode_length(length, p.lengths + p.length_bytes));
    p.line_count++;
    build.next_line += length;
    return 1;
}

// The bytes of a word that are zero, as their top bits, with no false
// ones where no byte is zero: the usual test, without its last AND.
[[gnu::no_instrument_function]] uint32_t zero_bytes(uint32_t v) { return (v - 0x01010101u) & ~v; }

// Whether one of the eight bytes from text ends a line (a line feed or
// 1Ah). The two differ only in bit 4, which the OR sets in both and which
// turns no other byte into 1Ah: the XOR leaves a zero byte just there.
[[gnu::no_instrument_function]] bool holds_line_end(const uint8_t* text) {
    uint32_t words[2];
    __builtin_memcpy(words, text, sizeof words);
    uint32_t low = (words[0] | 0x10101010u) ^ 0x1A1A1A1Au;
    uint32_t high = (words[1] | 0x10101010u) ^ 0x1A1A1A1Au;
    return ((zero_bytes(low) | zero_bytes(high)) & 0x80808080u) != 0;
}

// The first line feed or 1Ah of text from i on, or valid: eight bytes at a
// time up to those that hold one, then byte by byte.
[[gnu::no_instrument_function]] uint16_t line_end(const uint8_t* text, uint16_t i, uint16_t valid) {
    uint16_t j = i;
    while (j + 8u <= valid && !holds_line_end(text + j)) j = static_cast<uint16_t>(j + 8);
    while (j < valid && text[j] != LINE_FEED && text[j] != END_OF_TEXT) j++;
    return j;
}

// Reads the next block into the text buffer: its byte count, 0 at the end.
uint16_t read_block(int16_t handle) {
    uint16_t n = runtime::file_read(handle, block_cache.text, block_cache.block_bytes);
    if (n != 0) {
        if (block_cache.blocks_read < 0xFFFF) block_cache.blocks_read++;
        block_cache.last_read_bytes = n;
    }
    return n;
}

// Scans the text line by line; returns 0 when the index stopped before the
// end of the text.
int16_t scan_text(IndexBuild& build) {
    const uint8_t* text = block_cache.text;
    uint32_t length = 0;   // bytes of the current line so far
    uint32_t read_to = 0;  // byte position after the last block read
    for (;;) {
        if (read_to > build.text_limit) return 0;
        uint16_t valid = read_block(build.handle);
        read_to += valid;
        bool ended = valid == 0;
        uint16_t i = 0;
        while (i < valid) {
            uint16_t j = line_end(text, i, valid);
            length += j - i;
            if (j == valid) break;
            if (text[j] == END_OF_TEXT) {
                ended = true;
                break;
            }
            if (record_line(build, length + 1) == 0) return 0;
            length = 0;
            i = static_cast<uint16_t>(j + 1);
        }
        if (ended) return length == 0 || record_line(build, length) != 0 ? 1 : 0;
    }
}

}  // namespace

// Runs for every line read, and calls nothing, so it has no stack check of
// its own (kz/core/stack_check.cpp).
[[gnu::no_instrument_function]] uint16_t encode_length(uint32_t length, uint8_t* out) {
    if (length < ONE_BYTE_LIMIT) {
        out[0] = static_cast<uint8_t>(length);
        return 1;
    }
    if (length < TWO_BYTE_LIMIT) {
        out[0] = static_cast<uint8_t>(-static_cast<int16_t>(length / ONE_BYTE_LIMIT));
        out[1] = static_cast<uint8_t>(length % ONE_BYTE_LIMIT);
        return 2;
    }
    out[0] = 0;
    for (uint16_t k = 0; k < 4; k++) out[1 + k] = static_cast<uint8_t>(length >> (8 * k));
    return LENGTH_CODE_BYTES;
}

// Runs for every line looked up, so it has no stack check of its own
// (kz/core/stack_check.cpp).
[[gnu::no_instrument_function]] uint32_t decode_length(const uint8_t** code) {
    const uint8_t* p = *code;
    auto first = static_cast<int8_t>(p[0]);
    if (first > 0) {
        *code = p + 1;
        return static_cast<uint32_t>(first);
    }
    if (first < 0) {
        *code = p + 2;
        return static_cast<uint32_t>(-first) * ONE_BYTE_LIMIT + p[1];
    }
    uint32_t length = 0;
    for (uint16_t k = 0; k < 4; k++) length |= static_cast<uint32_t>(p[1 + k]) << (8 * k);
    *code = p + LENGTH_CODE_BYTES;
    return length;
}

// The buffer's share is a smooth figure, half of what the reserve and the
// index's first nodes leave, and only the buffer itself is cut to whole
// units: the index is left the memory less the whole share, so that one more
// byte of memory never takes up to 511 bytes from the index, as rounding the
// buffer up to the next unit would, and scarce memory is split between the
// two rather than given to the buffer alone.
uint16_t text_buffer_size(uint16_t* index_keep) {
    constexpr uint16_t KEPT = BLOCK_HEADER + (BLOCK_HEADER + NODE_HEADER_BYTES) +
                              (BLOCK_HEADER + NODE_HEADER_BYTES + NODE_LENGTH_BYTES) + VIEW_RESERVE;
    uint16_t largest = largest_allocation();
    uint16_t share = largest > KEPT ? static_cast<uint16_t>((largest - KEPT) / 2) : 0;
    uint16_t size = static_cast<uint16_t>(share / BLOCK_UNIT * BLOCK_UNIT);
    if (index_keep != nullptr) *index_keep = static_cast<uint16_t>(VIEW_RESERVE + (share - size));
    return size;
}

IndexNode* build_line_index(int16_t handle) {
    block_cache.loaded_handle = -1;
    block_cache.blocks_read = 0;
    block_cache.last_read_bytes = 0;
    viewed_file.total_lines = 0;
    IndexBuild build{};
    build.handle = handle;
    build.end_node = static_cast<IndexNode*>(allocate(NODE_HEADER_BYTES));
    build.text_limit = (static_cast<uint32_t>(MAX_BLOCKS) + 1) * block_cache.block_bytes - 1;
    runtime::file_seek(handle, 0);
    int16_t whole = scan_text(build);
    if ((build.pending.line_count != 0 || build.first_node == nullptr) && close_node(build) == 0) whole = 0;
    viewed_file.index_cut = whole == 0 ? 1 : 0;
    build.end_node->prev_node = machine::near_offset(build.last_node);
    block_cache.loaded_handle = 0;
    return build.first_node;
}

namespace {

// The known line goes back to the first line of the cursor's node.
void know_node_start(ViewPosition& view) {
    const IndexNode* node = view.current_node;
    view.known_line = view.node_first_line;
    view.known_code = 0;
    view.known_start = static_cast<uint32_t>(node->first_block) * block_cache.block_bytes + node->first_offset;
}

}  // namespace

void reset_index_cursor(ViewPosition& view, IndexNode* first) {
    view.current_node = first;
    view.node_first_line = 0;
    know_node_start(view);
}

IndexNode* node_at(uint16_t offset) {
    return offset == 0 ? nullptr : static_cast<IndexNode*>(machine::near_pointer(offset));
}

int16_t locate_line(ViewPosition& view, int16_t n) {
    IndexNode* node = view.current_node;
    while (n >= view.node_first_line + node->line_count && node->handle != 0) {
        view.node_first_line = static_cast<int16_t>(view.node_first_line + node->line_count);
        node = node_at(node->next_node);
    }
    while (n < view.node_first_line && node->prev_node != 0) {
        node = node_at(node->prev_node);
        view.node_first_line = static_cast<int16_t>(view.node_first_line - node->line_count);
    }
    if (node != view.current_node) {
        view.current_node = node;
        know_node_start(view);
    }
    return n >= view.node_first_line + node->line_count ? 1 : 0;
}

// Lines before the known one are found from the node's start again.
TextPosition line_position(ViewPosition& view, int16_t n) {
    if (n < view.known_line) know_node_start(view);
    const uint8_t* code = view.current_node->lengths + view.known_code;
    for (; view.known_line < n; view.known_line++) view.known_start += decode_length(&code);
    view.known_code = static_cast<uint16_t>(code - view.current_node->lengths);
    return {static_cast<int16_t>(view.known_start / block_cache.block_bytes),
            static_cast<uint16_t>(view.known_start % block_cache.block_bytes)};
}

uint32_t byte_position(TextPosition position) {
    return static_cast<uint32_t>(position.block) * block_cache.block_bytes + position.offset;
}

void free_line_index(IndexNode* first) {
    IndexNode* node = first;
    while (node != nullptr) {
        IndexNode* next = node_at(node->next_node);
        release(node);
        node = next;
    }
}

}  // namespace kz
