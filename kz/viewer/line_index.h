// The line index of the viewed file.
//
// The index is a count of the file's lines that runs only as far as the
// viewer needs: the first screen needs the first lines, End and L a count to
// the end or far down, a search the lines it walks. The count reads the file
// through the text buffer of S bytes and keeps marks: the start of every
// line whose number is a multiple of the stride. Any counted line is then
// found from the nearest mark below it by reading forward, and read again
// from the file on demand (line_fetch.h), so the viewer never holds more than
// one block of the text.
//
// The marks live in far memory (machine/far_memory.h), in a block of bounded
// size taken when the file is opened; without far memory they live in a
// small array of the data segment. With far memory that array holds the
// newest marks, written to the far block a full array at a time, so that
// the count makes one far move for every NEAR_MARKS marks rather than one
// for each (on the real PC each is a DOS or XMS call). When the marks fill their room, every
// other mark is given up and the stride doubles: the index never stops
// short of the end of the file, it only costs more reading forward per line
// the more lines the file has for the memory there is.
//
// Lines are numbered from 0, byte positions and line numbers are 32-bit; a
// line ends with its line feed, the text ends at the end of the file or
// before its first 1Ah byte.
//
// A count that runs long (LONG_WORK_TICKS) shows its progress on the status
// row, and F5 or Esc stops it: the lines counted so far stay counted, and
// the next need of a line past them counts on from there.
#pragma once
#include <cstdint>

#include "kz/viewer/view_position.h"
#include "machine/far_memory.h"
#include "machine/files.h"

namespace kz {

constexpr uint32_t LONG_LINE_BYTES = 1024;     // longer lines are shown cut
constexpr uint16_t BLOCK_UNIT = 512;           // S is a multiple of this
constexpr uint32_t NO_LINE = 0xFFFFFFFFu;      // no line: beyond every line a file can have
// Kept free in one piece after the text buffer: the line buffer at its
// largest with the buffers it grew through (about 4,100 bytes), the help
// screen's read buffer (2,052) and the viewer's small records (control
// blocks, the window).
constexpr uint16_t VIEW_RESERVE = 6600;
constexpr uint16_t NEAR_MARKS = 64;            // marks held in the data segment without far memory
constexpr uint32_t MARK_BYTES = 4;
constexpr uint32_t MOST_MARKS = 1u << 18;      // the far block holds at most this many (1 MiB)
constexpr uint32_t LONG_WORK_TICKS = 9;        // about half a second: a count or search shows its progress

// Where the marks live and how far apart they are.
struct LineMarks {
    machine::FarBlock block;        // NO_FAR_BLOCK: the marks are near_marks
    uint32_t capacity;              // marks the room holds, a power of two
    uint32_t count;                 // marks recorded: mark k is the start of line k × stride
    uint32_t stride;                // lines from one mark to the next, a power of two
    uint32_t written;               // with a far block: marks before this one are there, the rest in near_marks
    uint32_t near_marks[NEAR_MARKS];
};

// How far the count has come.
struct LineCount {
    uint32_t lines;                 // lines counted; all the file's once complete
    uint32_t next_start;            // start of line `lines`: the text's end once complete
    bool complete;                  // the count reached the end of the text
    bool stopped;                   // the user stopped the last long count before its goal
};

// What the viewer keeps about the open file.
struct ViewedFile {
    int16_t handle;           // from opening it for reading; 0: no file open
    const char* file_name;    // its name as the caller gave it ("D:NAME.EXT")
    const machine::FileControlBlock* file_block;  // the caller's block it was opened by; null: by file_name
    bool changed;             // once the file was seen changed since it was opened: said once, no more read
    uint32_t size_bytes;      // its size when it was opened: nothing past it is read (a device's is 0)
    LineMarks marks;
    LineCount count;
};

// What the viewer says of a file that another program changed since it was
// opened, whose bytes are no longer the lines its index holds.
extern const char VIEWED_FILE_CHANGED[];

// The text buffer and what it holds.
struct BlockCache {
    uint8_t* text;             // the text buffer; null while no file is open
    uint16_t block_bytes;      // S
    int16_t loaded_handle;     // handle whose bytes the buffer holds; 0 or below: none
    uint32_t loaded_start;     // byte position of text[0]
    uint16_t read_index;       // next byte to take
    uint16_t valid_bytes;      // valid bytes in the buffer
    uint16_t text_end;         // offset of its first 1Ah, or valid_bytes (note_text_end)
};

extern ViewedFile viewed_file;
extern BlockCache block_cache;

// S for the memory there is now: half of the largest piece that can be had
// once VIEW_RESERVE is set aside, cut down to a multiple of 512; 0 when not
// even 512 bytes can be had so.
uint16_t text_buffer_size();

// The next S bytes of the viewed file into the text buffer, from where the
// file stands; 0 at its end, and from the first sign that the file changed
// since it was opened on (said once with VIEWED_FILE_CHANGED).
uint16_t read_viewed_text();
// Sets text_end for the bytes the buffer holds now.
void note_text_end();
// Makes the text buffer hold the byte at position (read_index on it),
// reading the block of S bytes it lies in when it is not there; false at or
// past the end of what the file gives. A position past the size the file
// had when it was opened is never read: the buffer keeps what it holds.
bool load_position(uint32_t position);

// Starts the index of the file open on viewed_file.handle: takes room for
// up to mark_room marks (0: MOST_MARKS), as a power of two, in far memory
// when more than NEAR_MARKS fit there, else in the near array; counts
// nothing yet.
void start_line_index(uint32_t mark_room = 0);
// Gives the marks' room back.
void free_line_index();

// Whether line n exists: counts on as far as it must (a long count shows its
// progress and may be stopped; a stopped count answers false).
bool reach_line(uint32_t n);
// Counts to the end of the text, as reach_line(NO_LINE - 1) would; the lines
// counted (all of them unless stopped).
uint32_t count_all_lines();
// The lines counted so far.
inline uint32_t counted_lines() { return viewed_file.count.lines; }
// Whether more lines may follow those counted: the count neither reached
// the end nor found the file changed.
bool lines_may_follow();

// Reads the text buffer's blocks backward from the end of the file for the
// starts of its last `rows` lines, into starts, first to last: what End
// shows at once while the count runs on. False where the blocks read back
// cannot tell them: the counted lines are near, a 1Ah or a line of more
// than TAIL_BLOCKS blocks is met, the file ended or changed.
constexpr uint16_t TAIL_BLOCKS = 8;
bool find_last_lines(uint32_t* starts, uint16_t rows);

// The start of line n, a counted line or the one just after the last
// counted: from the nearest mark below it, or from the view's known line
// when that is nearer, by reading forward. The view's known line becomes n.
uint32_t line_start(ViewPosition& view, uint32_t n);

// Long work: a count or a search that reads much of the file. begin_long_work
// notes the clock; long_work_goes_on shows "what done" on the status row
// once LONG_WORK_TICKS have passed, and answers false once the user pressed
// F5 or Esc (the key is taken). end_long_work puts the keys line back when
// the progress was shown.
void begin_long_work();
bool long_work_goes_on(const char* what, uint32_t done);
// Whether the user stopped the long work under way.
bool long_work_stopped();
void end_long_work();

}  // namespace kz
