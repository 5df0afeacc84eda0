// The line index of the viewed file.
//
// A file is read once from start to end through the text buffer of S bytes
// when it is opened, and the index records where every line starts: a chain
// of small nodes, each holding the start of its first line and the lengths of
// up to 127 lines in one or two bytes apiece. Any line is then found from the
// node under the index cursor, and read again from the file on demand
// (line_fetch.h), so the viewer never holds more than one block of the text.
//
// The file is seen as blocks of S bytes; a position is a pair (block, offset
// below S). Lines are numbered from 0; a line ends with its line feed, the
// text ends at the end of the file or before its first 1Ah byte.
//
// Length code: a length below 128 is one byte; 128 to 16,511 is two bytes,
// minus the length divided by 128 (a negative byte) and the remainder; a
// longer line, which the two bytes cannot hold, is a 0 byte (no line is
// empty, so 0 is free) and the length in four bytes, low byte first. Every
// line keeps its true length, so every later line keeps its place.
//
// The index never ends the program for want of memory: it stops at the lines
// it holds when one more node would leave less than VIEW_RESERVE bytes in one
// piece, at 32,767 lines, or where a block number would pass 32,767, and
// says so through ViewedFile::index_cut.
#pragma once
#include <cstdint>

#include "kz/viewer/view_position.h"
#include "machine/files.h"

namespace kz {

constexpr int16_t NODE_LINE_LIMIT = 127;       // a node closes at this many lines
constexpr uint16_t NODE_BYTES_LIMIT = 150;     // ... or at this many length bytes
constexpr uint16_t LENGTH_CODE_BYTES = 5;      // the longest length code
constexpr uint16_t NODE_LENGTH_BYTES = NODE_BYTES_LIMIT - 1 + LENGTH_CODE_BYTES;
constexpr uint16_t NODE_HEADER_BYTES = 10;     // an IndexNode without its lengths
constexpr uint32_t LONG_LINE_BYTES = 1024;     // longer lines are shown cut
constexpr int16_t MAX_LINES = 32767;           // the most lines the index counts
constexpr int16_t MAX_BLOCKS = 32767;          // the highest block number
constexpr uint16_t BLOCK_UNIT = 512;           // S is a multiple of this
// Kept free in one piece after the text buffer and the index: the line
// buffer at its largest with the buffers it grew through (about 4,100
// bytes), the help screen's read buffer (2,052) and the viewer's small
// records (control blocks, the window).
constexpr uint16_t VIEW_RESERVE = 6600;

// One node of the index, 10 bytes and the length bytes. The links are
// offsets in the data segment, so that a node has the same size in every home.
struct [[gnu::packed]] IndexNode {
    uint16_t prev_node;      // previous node; 0 for the first node
    uint16_t next_node;      // next node; the end node for the last real node; 0 in the end node
    uint8_t line_count;      // lines recorded here, 0 to 127
    uint8_t handle;          // the viewed file's handle; 0 marks the end node
    int16_t first_block;     // block of the start of the node's first line
    uint16_t first_offset;   // offset in that block of that start
    uint8_t lengths[];       // the length codes of the node's lines, in order
};
static_assert(sizeof(IndexNode) == NODE_HEADER_BYTES);

// A position in the file: block and offset within it.
struct TextPosition {
    int16_t block;
    uint16_t offset;  // below S
};

// What the viewer keeps about the open file.
struct ViewedFile {
    int16_t handle;           // from opening it for reading; 0: no file open
    const char* file_name;    // its name as the caller gave it ("D:NAME.EXT")
    const machine::FileControlBlock* file_block;  // the caller's block it was opened by; null: by file_name
    IndexNode* line_index;    // the first node of its index
    int16_t total_lines;      // sum of the line_count of every node
    uint8_t index_cut;        // 1 when the index stopped before the end of the text
    uint8_t changed;          // 1 once the file was seen changed since it was opened: said once, no more read
};

// What the viewer says of a file that another program changed since it was
// opened, whose bytes are no longer the lines its index holds.
extern const char VIEWED_FILE_CHANGED[];

// The text buffer and what it holds.
struct BlockCache {
    uint8_t* text;             // the text buffer; null while no file is open
    uint16_t block_bytes;      // S
    int16_t loaded_handle;     // handle whose block the buffer holds; 0 or below: none
    int16_t loaded_block;      // block the buffer holds
    uint16_t read_index;       // next byte to take
    uint16_t valid_bytes;      // valid bytes in the buffer
    uint16_t block_offset;     // tracks loaded_block as reading runs on into later blocks
    uint16_t blocks_read;      // non-empty blocks read while the index was built
    uint16_t last_read_bytes;  // bytes of the last of those
    uint16_t index_keep;       // kept free in one piece as the index grows; below VIEW_RESERVE: that
};

extern ViewedFile viewed_file;
extern BlockCache block_cache;

// Writes the length code of a line into out; returns its byte count (1, 2 or 5).
uint16_t encode_length(uint32_t length, uint8_t* out);
// Decodes the length code at *code and moves *code past it.
uint32_t decode_length(const uint8_t** code);

// S for the memory there is now: half of the largest piece that can be had
// once the index's first nodes and VIEW_RESERVE are set aside, cut down to
// a multiple of 512; 0 when not even 512 bytes can be had so.
// *index_keep, when given, receives what the index must leave free in one
// piece: VIEW_RESERVE and what the cut took off the half, so that the
// index's room grows with the memory and more memory never holds fewer
// lines.
uint16_t text_buffer_size(uint16_t* index_keep = nullptr);

// Reads the whole file through block_cache.text and builds its index; sets
// total_lines, index_cut, blocks_read and last_read_bytes and returns the
// first node. Shows "Extremely Long Line - Truncated" for each line over
// 1,024 bytes. The block cache is empty afterwards.
IndexNode* build_line_index(int16_t handle);
// Puts the index cursor on the first node.
void reset_index_cursor(ViewPosition& view, IndexNode* first);
// Moves the index cursor to the node holding line n and returns 0; for n at
// or past total_lines leaves it on the end node and returns 1.
int16_t locate_line(ViewPosition& view, int16_t n);
// The start of line n, from n = the cursor node's first line up to its first
// line plus its line_count (the position just after its last line). Call
// locate_line first. Moves the known line of the cursor to n.
TextPosition line_position(ViewPosition& view, int16_t n);
// block × S + offset.
uint32_t byte_position(TextPosition position);
// Releases every node along next_node, the end node included.
void free_line_index(IndexNode* first);

// The node at an offset of the data segment, or null for 0.
IndexNode* node_at(uint16_t offset);

}  // namespace kz
