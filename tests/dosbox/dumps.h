// What the DOS-side tools write, read back on the host: the screen dumps of
// KEYFEED and SNAPSHOT, SNAPSHOT's vector table and memory blocks, and the
// key scripts that KEYFEED plays. The same records are made from a session
// on the emulated PC, so that the two PCs compare field by field.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machine/types.h"
#include "tests/harness/keys.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

namespace dosbox {

constexpr uint16_t ROW_BYTES = 160;    // 80 cells of character and attribute

// The text page and the cursor.
struct ScreenDump {
    std::string page;       // ROW_BYTES bytes for each of the screen's rows
    uint8_t cursor_row;
    uint8_t cursor_column;
    uint16_t cursor_shape;  // start line high, end line low

    bool operator==(const ScreenDump&) const = default;
};

// The name of the screen dump KEYFEED writes at the nth mark (from 1).
std::string dump_name(size_t n);
// The screens KEYFEED wrote at the marks into the lab (SCREEN01.DMP on).
std::vector<ScreenDump> marks_in(const harness::TempFolder& lab);
// A dump as KEYFEED writes it (the rows, the page of those rows, the
// cursor), or nothing when it is short; its length goes to length.
std::optional<ScreenDump> parse_screen_dump(const std::string& bytes, size_t* length = nullptr);
// The emulated PC's screen as it stands, its rows all.
ScreenDump screen_of(const harness::Session& session);
// The screen's rows.
int rows_of(const ScreenDump& screen);
// The characters of a row, trailing blanks cut.
std::string row_of(const ScreenDump& screen, int row);
// The rows where two dumps differ, as text, and the cursors when they do.
std::string describe_difference(const ScreenDump& dos, const ScreenDump& emulated);

// One memory control block: DOS's record in front of each block of memory.
struct MemoryBlock {
    char kind;            // 'M', or 'Z' for the last
    uint16_t owner;       // the PSP segment of the owner, 0 when free
    uint16_t paragraphs;  // size of the block after the record
    std::string name;     // the owner's program name, as DOSBox keeps it
};

// What SNAPSHOT writes.
struct Snapshot {
    ScreenDump screen;
    machine::FarPtr vectors[256];
    std::string printer_segment_start;  // 16 bytes at offset 0 of the interrupt 17h vector's segment
    uint8_t interrupt_mask;             // the interrupt controller's mask register (port 21h)
    std::vector<MemoryBlock> blocks;
};

std::optional<Snapshot> parse_snapshot(const std::string& bytes);

// A key script: key words and marks, as KEYFEED plays it and as the
// emulated PC gets it.
class KeyScript {
public:
    static constexpr uint16_t MARK = 0xFFFF;
    static constexpr uint16_t DATA_MARK = 0xFFFE;
    static constexpr uint16_t CHANGE_MARK = 0xFFFD;

    // The screen is compared when the program next asks for a key.
    KeyScript& mark() { return word(MARK); }
    // The same, and KEYFEED also dumps the caller's data segment.
    KeyScript& data_mark() { return word(DATA_MARK); }
    // When the program next asks for a key, the case's changed file is
    // written anew, as another program would (KzCase::changed).
    KeyScript& change() { return word(CHANGE_MARK); }
    KeyScript& type(const std::string& text);
    KeyScript& press(harness::Key key, int times = 1);
    KeyScript& word(uint16_t key_word) {
        words_.push_back(key_word);
        return *this;
    }

    const std::vector<uint16_t>& words() const { return words_; }
    // The file KEYFEED reads: the words, little-endian.
    std::string file_bytes() const;

private:
    std::vector<uint16_t> words_;
};

// Plays the script on a started-to-be session: starts it with the tail, types
// each stretch of keys, and takes the screen at every mark the program
// reaches while it runs, as KEYFEED does; at a change mark it calls change.
// The session then has run to the end of the script.
std::vector<ScreenDump> play_on_emulated_pc(harness::Session& session, const std::string& tail,
                                            const KeyScript& script, const std::function<void()>& change = {});

}  // namespace dosbox
