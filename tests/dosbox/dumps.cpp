#include "tests/dosbox/dumps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace dosbox {

namespace {

constexpr size_t CURSOR_BYTES = 4;
constexpr size_t VECTOR_TABLE_BYTES = 1024;
constexpr size_t SIGNATURE_BYTES = 16;
constexpr size_t BLOCK_RECORD_BYTES = 16;

// Low byte first: 34h 12h gives 1234h. The casts keep a byte from 80h up from being sign-extended
// into the high half. The caller has checked that both bytes exist.
uint16_t word_at(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

std::string row_text(const std::string& page, int row) {
    std::string text;
    for (int c = 0; c < 80; c++) text += page[(row * 80 + c) * 2];
    return text;
}

// One hex digit for each cell, from the low four bits of its attribute: 1Fh and 0Fh both give F,
// so a row that differs only in the high bits counts as equal.
std::string row_attributes(const std::string& page, int row) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string text;
    for (int c = 0; c < 80; c++) text += HEX[static_cast<uint8_t>(page[(row * 80 + c) * 2 + 1]) & 0x0F];
    return text;
}

std::string trimmed(std::string s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

}  // namespace

std::optional<ScreenDump> parse_screen_dump(const std::string& bytes, size_t* length) {
    if (bytes.empty()) return std::nullopt;
    // The first byte is the number of rows: 25 rows make a page of 4000 bytes, the cursor at 4001
    // and a dump of 4005. Bytes beyond that are allowed, because a snapshot goes on after its
    // screen.
    size_t page_bytes = static_cast<uint8_t>(bytes[0]) * size_t{ROW_BYTES};
    size_t cursor_at = 1 + page_bytes;
    if (bytes.size() < cursor_at + CURSOR_BYTES) return std::nullopt;
    if (length != nullptr) *length = cursor_at + CURSOR_BYTES;
    return ScreenDump{bytes.substr(1, page_bytes), static_cast<uint8_t>(bytes[cursor_at]),
                      static_cast<uint8_t>(bytes[cursor_at + 1]), word_at(bytes, cursor_at + 2)};
}

ScreenDump screen_of(const harness::Session& session) {
    const emulated::PcState& state = session.state();
    // Both equipment bits set mean a monochrome adapter, whose text page lies in a segment of its
    // own.
    uint16_t segment = (state.equipment & 0x30) == 0x30 ? emulated::MONO_SEGMENT : emulated::COLOUR_SEGMENT;
    // The BIOS keeps the number of the last row, 24 for a screen of 25.
    size_t rows = state.memory[emulated::BIOS_ROWS_BYTE] + 1u;
    std::string page(reinterpret_cast<const char*>(state.memory + segment * 16u), rows * ROW_BYTES);
    return {page, state.cursor_row, state.cursor_column, state.cursor_shape};
}

int rows_of(const ScreenDump& screen) { return static_cast<int>(screen.page.size() / ROW_BYTES); }

std::string row_of(const ScreenDump& screen, int row) { return trimmed(row_text(screen.page, row)); }

std::string describe_difference(const ScreenDump& dos, const ScreenDump& emulated) {
    std::string text;
    if (rows_of(dos) != rows_of(emulated)) {
        text += "rows: DOSBox " + std::to_string(rows_of(dos)) + ", emulated " + std::to_string(rows_of(emulated)) + "\n";
    }
    // With unequal row counts only the rows that both screens have are compared; the line above
    // has told the rest.
    for (int row = 0; row < std::min(rows_of(dos), rows_of(emulated)); row++) {
        std::string a = row_text(dos.page, row), b = row_text(emulated.page, row);
        std::string aa = row_attributes(dos.page, row), ba = row_attributes(emulated.page, row);
        if (a == b && aa == ba) continue;
        text += "row " + std::to_string(row) + ":\n  DOSBox:   \"" + trimmed(a) + "\"\n  emulated: \"" + trimmed(b) +
                "\"\n";
        if (aa != ba) text += "  attributes DOSBox:   " + aa + "\n  attributes emulated: " + ba + "\n";
    }
    if (dos.cursor_row != emulated.cursor_row || dos.cursor_column != emulated.cursor_column ||
        dos.cursor_shape != emulated.cursor_shape) {
        char line[128];
        std::snprintf(line, sizeof line, "cursor: DOSBox %d,%d shape %04X; emulated %d,%d shape %04X\n",
                      dos.cursor_row, dos.cursor_column, dos.cursor_shape, emulated.cursor_row,
                      emulated.cursor_column, emulated.cursor_shape);
        text += line;
    }
    return text;
}

std::optional<Snapshot> parse_snapshot(const std::string& bytes) {
    size_t screen_bytes = 0;
    std::optional<ScreenDump> screen = parse_screen_dump(bytes, &screen_bytes);
    if (!screen) return std::nullopt;
    // After a 25-row screen of 4005 bytes the vectors end at 5029 and the signature at 5045, where
    // the mask stands; the blocks start at 5047.
    size_t mask_at = screen_bytes + VECTOR_TABLE_BYTES + SIGNATURE_BYTES;
    size_t blocks_at = mask_at + 2;
    if (bytes.size() < blocks_at) return std::nullopt;
    Snapshot snapshot;
    snapshot.screen = *screen;
    std::memcpy(snapshot.vectors, bytes.data() + screen_bytes, VECTOR_TABLE_BYTES);
    snapshot.printer_segment_start = bytes.substr(screen_bytes + VECTOR_TABLE_BYTES, SIGNATURE_BYTES);
    snapshot.interrupt_mask = static_cast<uint8_t>(bytes[mask_at]);
    // An incomplete record at the end is left out.
    for (size_t at = blocks_at; at + BLOCK_RECORD_BYTES <= bytes.size(); at += BLOCK_RECORD_BYTES) {
        std::string name = bytes.substr(at + 8, 8);
        // A name of eight characters has no NUL; find then gives npos and substr keeps all eight.
        name = name.substr(0, name.find('\0'));
        snapshot.blocks.push_back({bytes[at], word_at(bytes, at + 1), word_at(bytes, at + 3), name});
    }
    return snapshot;
}

KeyScript& KeyScript::type(const std::string& text) {
    for (char c : text) word(harness::key_word_for(c));
    return *this;
}

KeyScript& KeyScript::press(harness::Key key, int times) {
    for (int i = 0; i < times; i++) word(static_cast<uint16_t>(key));
    return *this;
}

std::string KeyScript::file_bytes() const {
    std::string bytes;
    for (uint16_t w : words_) {
        bytes += static_cast<char>(w & 0xFF);
        bytes += static_cast<char>(w >> 8);
    }
    return bytes;
}

std::vector<ScreenDump> play_on_emulated_pc(harness::Session& session, const std::string& tail,
                                            const KeyScript& script, const std::function<void()>& change) {
    std::vector<ScreenDump> dumps;
    session.start(tail);
    bool typed = false;
    for (uint16_t w : script.words()) {
        if (w != KeyScript::MARK && w != KeyScript::DATA_MARK && w != KeyScript::CHANGE_MARK) {
            session.push_word(w);
            typed = true;
            continue;
        }
        if (typed) session.run();
        typed = false;
        if (w == KeyScript::CHANGE_MARK) {
            if (change) change();
        } else if (!session.ended()) {
            dumps.push_back(screen_of(session));
        }
    }
    if (typed) session.run();
    return dumps;
}

std::string dump_name(size_t n) {
    char name[16];
    std::snprintf(name, sizeof name, "SCREEN%02zu.DMP", n);
    return name;
}

std::vector<ScreenDump> marks_in(const harness::TempFolder& lab) {
    std::vector<ScreenDump> marks;
    for (size_t n = 1;; n++) {
        std::string name = dump_name(n);
        if (!lab.exists(name)) return marks;
        marks.push_back(parse_screen_dump(lab.read(name)).value_or(ScreenDump{}));
    }
}

}  // namespace dosbox
