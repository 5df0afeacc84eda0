// Counting the lines and finding them again.
//
// The count scans each block read for its first 1Ah and then for each line
// feed before it, each with one string search (machine::find_byte), and
// records a mark at every line whose number is a multiple of
// the stride. Finding a line reads forward from a mark (or from the line the
// view knows, when that is nearer) over the line feeds between, through the
// same text buffer.
#include "kz/viewer/line_index.h"

#include "kz/core/heap.h"
#include "kz/screen/key_codes.h"
#include "kz/screen/keys.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "runtime/file_handle.h"
#include "runtime/format.h"

namespace kz {

const char VIEWED_FILE_CHANGED[] = "File Changed Since it was Opened - View it Again";

ViewedFile viewed_file;
BlockCache block_cache;

namespace {

constexpr uint8_t LINE_FEED = 0x0A;
constexpr uint8_t END_OF_TEXT = 0x1A;
constexpr uint16_t THIN_PIECE = 32;  // marks moved at a time when the marks are thinned
const char LONG_LINE[] = "Extremely Long Line - Truncated";
const char COUNTING[] = "Counting Lines";

// The long work under way: nested work (a count inside a search) shares it.
struct LongWork {
    uint16_t depth;    // begun and not yet ended
    uint16_t pieces;   // pieces of work done, counted up to 2
    uint32_t start;    // ticks when its third piece began
    bool shown;        // the progress is on the status row
    bool stopped;      // the user pressed F5 or Esc
};

LongWork long_work;

// The first line feed from offset i of the buffer, or its text_end (a 1Ah,
// or valid_bytes): one string search for the feed in the text up to the
// block's first 1Ah, which note_text_end found with another.
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] uint16_t line_end(const BlockCache& b, uint16_t i) {
    return static_cast<uint16_t>(i + machine::find_byte(b.text + i, LINE_FEED, static_cast<uint16_t>(b.text_end - i)));
}

uint32_t mark(uint32_t k) {
    const LineMarks& m = viewed_file.marks;
    if (m.block == machine::NO_FAR_BLOCK) return m.near_marks[k];
    if (k >= m.written) return m.near_marks[k - m.written];
    uint32_t value;
    machine::far_read(m.block, k * MARK_BYTES, &value, MARK_BYTES);
    return value;
}

// The near marks of a far block go to it.
void write_marks() {
    LineMarks& m = viewed_file.marks;
    if (m.block == machine::NO_FAR_BLOCK || m.count == m.written) return;
    machine::far_write(m.block, m.written * MARK_BYTES, m.near_marks,
                       static_cast<uint16_t>((m.count - m.written) * MARK_BYTES));
    m.written = m.count;
}

// Mark k, the next one after those recorded. Runs for every line while the
// stride is 1, so it has no stack check of its own.
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void set_mark(uint32_t k, uint32_t start) {
    LineMarks& m = viewed_file.marks;
    if (m.block != machine::NO_FAR_BLOCK) {
        if (k - m.written == NEAR_MARKS) write_marks();
        k -= m.written;
    }
    m.near_marks[k] = start;
    m.count = k + 1 + (m.block != machine::NO_FAR_BLOCK ? m.written : 0);
}

// Every other mark goes: mark 2k becomes mark k, and the stride doubles.
// In a far block the marks move a piece at a time, each read and written
// with one far move.
void thin_marks() {
    LineMarks& m = viewed_file.marks;
    write_marks();
    uint32_t kept = m.capacity / 2;
    for (uint32_t k = 0; k < kept; k += THIN_PIECE) {
        uint32_t piece[2 * THIN_PIECE];
        uint32_t n = kept - k < THIN_PIECE ? kept - k : THIN_PIECE;
        if (m.block == machine::NO_FAR_BLOCK) {
            for (uint32_t i = 0; i < n; i++) m.near_marks[k + i] = m.near_marks[2 * (k + i)];
            continue;
        }
        machine::far_read(m.block, 2 * k * MARK_BYTES, piece, static_cast<uint16_t>(2 * n * MARK_BYTES));
        for (uint32_t i = 0; i < n; i++) piece[i] = piece[2 * i];
        machine::far_write(m.block, k * MARK_BYTES, piece, static_cast<uint16_t>(n * MARK_BYTES));
    }
    m.count = kept;
    m.written = m.block == machine::NO_FAR_BLOCK ? 0 : kept;
    m.stride *= 2;
}

// The message of a line over 1,024 bytes, met by the count. The time it
// waited for its Esc is no time of the count's: its clock starts again, so
// that keys typed meanwhile are not taken for a stop at once.
void show_long_line() {
    show_message(LONG_LINE, VIEWER_KEYS_LINE);
    long_work.pieces = 0;
}

// Line `line` starts at start: a mark when its number is one of the stride's.
[[gnu::no_instrument_function, gnu::patchable_function_entry(0, 0)]] void note_line_start(uint32_t line, uint32_t start) {
    LineMarks& m = viewed_file.marks;
    if ((line & (m.stride - 1)) != 0) return;
    // The stride is a power of two: a shift, not a division, for each line.
    if (line >> __builtin_ctzl(m.stride) >= m.capacity) {
        thin_marks();
        if ((line & (m.stride - 1)) != 0) return;
    }
    set_mark(line >> __builtin_ctzl(m.stride), start);
}

// The count reached the end of the text at position: a last line without
// its line feed counts too.
void end_count(uint32_t position) {
    LineCount& c = viewed_file.count;
    if (position > c.next_start) {
        if (position - c.next_start > LONG_LINE_BYTES) show_long_line();
        c.lines++;
        c.next_start = position;
    }
    c.complete = true;
}

// Counts the lines of the buffer from read_index; the position after it,
// or NO_LINE when the text ended in it.
uint32_t count_buffer() {
    BlockCache& b = block_cache;
    LineCount& c = viewed_file.count;
    uint16_t i = b.read_index;
    for (;;) {
        uint16_t j = line_end(b, i);
        if (j == b.valid_bytes) return b.loaded_start + b.valid_bytes;
        uint32_t at = b.loaded_start + j;
        if (b.text[j] == END_OF_TEXT) {
            end_count(at);
            return NO_LINE;
        }
        if (at - c.next_start >= LONG_LINE_BYTES) show_long_line();
        c.lines++;
        c.next_start = at + 1;
        note_line_start(c.lines, c.next_start);
        i = static_cast<uint16_t>(j + 1);
    }
}

// Counts on until more than goal lines are counted or the text ends; false
// when the user stopped it first.
bool count_past(uint32_t goal) {
    LineCount& c = viewed_file.count;
    if (c.complete || c.lines > goal) return true;
    begin_long_work();
    uint32_t position = c.next_start;
    bool going = true;
    while (going && !c.complete && c.lines <= goal) {
        if (!load_position(position)) {
            end_count(position);
            break;
        }
        position = count_buffer();
        if (position == NO_LINE) break;
        going = long_work_goes_on(COUNTING, c.lines);
    }
    end_long_work();
    c.stopped = !going;
    return going;
}

// Whether F5 or Esc waits in the keyboard buffer; it is taken. Other keys
// stay for the loop.
bool stop_pressed() {
    uint16_t word;
    if (machine::keyboard_peek(&word) == 0) return false;
    auto character = static_cast<uint8_t>(word & 0xFF);
    bool stop = character == KEY_ESC || (character == 0 && (word >> 8) == SCAN_F5);
    if (stop) machine::keyboard_read();
    return stop;
}

}  // namespace

// Once the file is seen changed since it was opened (another program wrote
// it, made it longer or shorter), nothing more is read from it, since its
// bytes are no longer the lines the index holds, and the viewer says so once.
uint16_t read_viewed_text() {
    int16_t handle = viewed_file.handle;
    if (!viewed_file.changed && !runtime::file_unchanged(handle)) {
        viewed_file.changed = true;
        show_message(VIEWED_FILE_CHANGED, VIEWER_KEYS_LINE);
    }
    if (viewed_file.changed) return 0;
    return runtime::file_read(handle, block_cache.text, block_cache.block_bytes);
}


bool load_position(uint32_t position) {
    BlockCache& c = block_cache;
    int16_t handle = viewed_file.handle;
    bool held = c.loaded_handle == handle && position >= c.loaded_start && position - c.loaded_start < c.valid_bytes;
    if (!held && position >= viewed_file.size_bytes) return false;
    if (!held) {
        uint32_t start = position - position % c.block_bytes;
        runtime::file_seek(handle, start);
        c.loaded_handle = handle;
        c.loaded_start = start;
        c.valid_bytes = read_viewed_text();
        note_text_end();
        if (position - start >= c.valid_bytes) {
            c.loaded_handle = 0;
            return false;
        }
    }
    c.read_index = static_cast<uint16_t>(position - c.loaded_start);
    return true;
}


void note_text_end() {
    BlockCache& c = block_cache;
    c.text_end = machine::find_byte(c.text, END_OF_TEXT, c.valid_bytes);
}

uint16_t text_buffer_size() {
    constexpr uint16_t KEPT = BLOCK_HEADER + VIEW_RESERVE;
    uint16_t largest = largest_allocation();
    uint16_t share = largest > KEPT ? static_cast<uint16_t>((largest - KEPT) / 2) : 0;
    return static_cast<uint16_t>(share / BLOCK_UNIT * BLOCK_UNIT);
}

// The room is a power of two of marks, so that thinning keeps the marks'
// lines one stride apart; far memory is taken when more than the near
// array's marks fit there.
void start_line_index(uint32_t mark_room) {
    LineMarks& m = viewed_file.marks;
    m = {};
    m.stride = 1;
    uint32_t room = mark_room != 0 ? mark_room : MOST_MARKS;
    uint32_t capacity = 2;
    while (capacity * 2 <= room) capacity *= 2;
    uint32_t far_marks = machine::far_largest() / MARK_BYTES;
    while (capacity > NEAR_MARKS && capacity > far_marks) capacity /= 2;
    if (capacity > NEAR_MARKS) {
        m.block = machine::far_allocate(capacity * MARK_BYTES);
        if (m.block == machine::NO_FAR_BLOCK) capacity = NEAR_MARKS;
    }
    m.capacity = capacity;
    viewed_file.count = {};
    viewed_file.size_bytes = runtime::file_size(viewed_file.handle);
    set_mark(0, 0);
    block_cache.loaded_handle = 0;
}

void free_line_index() {
    machine::far_release(viewed_file.marks.block);
    viewed_file.marks.block = machine::NO_FAR_BLOCK;
}

bool reach_line(uint32_t n) {
    if (n < viewed_file.count.lines) return true;
    count_past(n);
    return n < viewed_file.count.lines;
}

uint32_t count_all_lines() {
    count_past(NO_LINE - 1);
    return viewed_file.count.lines;
}

bool lines_may_follow() { return !viewed_file.count.complete; }

// The file's last byte starts no line when it is a line feed.
bool find_last_lines(uint32_t* starts, uint16_t rows) {
    BlockCache& b = block_cache;
    uint32_t end = viewed_file.size_bytes;
    uint32_t position = end;
    uint16_t found = 0;
    for (uint16_t blocks = 0; blocks < TAIL_BLOCKS && position > viewed_file.count.next_start; blocks++) {
        if (!load_position(position - 1) || b.text_end != b.valid_bytes) return false;
        for (uint16_t i = static_cast<uint16_t>(b.read_index + 1); i-- > 0;) {
            uint32_t at = b.loaded_start + i;
            if (b.text[i] != LINE_FEED || at + 1 == end || at < viewed_file.count.next_start) continue;
            starts[rows - 1 - found] = at + 1;
            if (++found == rows) return true;
        }
        position = b.loaded_start;
    }
    return false;
}

uint32_t line_start(ViewPosition& view, uint32_t n) {
    const LineCount& c = viewed_file.count;
    if (n >= c.lines) return c.next_start;
    const LineMarks& m = viewed_file.marks;
    // The mark is read only when the known line is not nearer: on the real
    // PC each read is a far move.
    uint32_t line = n - (n & (m.stride - 1));
    uint32_t position = view.known_start;
    if (view.known_line != NO_LINE && view.known_line <= n && view.known_line > line) {
        line = view.known_line;
    } else {
        position = mark(line / m.stride);
    }
    BlockCache& b = block_cache;
    while (line < n && load_position(position)) {
        uint16_t j = line_end(b, b.read_index);
        position = b.loaded_start + j;
        if (j == b.valid_bytes) continue;
        if (b.text[j] == END_OF_TEXT) break;
        position++;
        line++;
    }
    view.known_line = n;
    view.known_start = position;
    return position;
}

// The clock is first read when the work goes on past its second piece: a
// count of the window's lines never looks at it.
void begin_long_work() {
    if (long_work.depth++ == 0) long_work = {1, 0, 0, false, false};
}

bool long_work_goes_on(const char* what, uint32_t done) {
    LongWork& w = long_work;
    if (w.stopped) return false;
    if (w.pieces < 2) {
        if (++w.pieces == 2) w.start = read_ticks();
        return true;
    }
    // Keys typed ahead of a short piece of work stay for the loop.
    if (ticks_since(w.start) < LONG_WORK_TICKS) return true;
    if (stop_pressed()) {
        w.stopped = true;
        return false;
    }
    char text[48];
    runtime::format(text, sizeof text, "%s  %lu  (F5 or Esc Stops)", what, done);
    clear_row(status_row());
    show_bottom_text(text, 0);
    w.shown = true;
    return true;
}

bool long_work_stopped() { return long_work.stopped; }

void end_long_work() {
    LongWork& w = long_work;
    if (w.depth == 0 || --w.depth != 0) return;
    if (!w.shown) return;
    set_cursor(status_row(), 0);
    show_menu_line(VIEWER_KEYS_LINE);
}

}  // namespace kz
