#include "tests/harness/monkey_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "kz/screen/key_codes.h"
#include "machine/emulated/key_words.h"
#include "machine/emulated/mouse_driver.h"

namespace harness {

namespace {

struct NamedKey {
    const char* name;
    uint16_t word;
};

using kz::key_word;

const NamedKey NAMED_KEYS[] = {
    {"Enter", key_word(kz::SCAN_ENTER, kz::KEY_ENTER)},
    {"Esc", key_word(kz::SCAN_ESC, kz::KEY_ESC)},
    {"Bksp", key_word(kz::SCAN_BACKSPACE, kz::KEY_BACKSPACE)},
    {"Tab", key_word(kz::SCAN_TAB, kz::KEY_TAB)},
    {"F1", key_word(kz::SCAN_F1)},     {"F2", key_word(kz::SCAN_F2)},         {"F3", key_word(kz::SCAN_F3)},
    {"F4", key_word(kz::SCAN_F4)},     {"F5", key_word(kz::SCAN_F5)},         {"F6", key_word(kz::SCAN_F6)},
    {"F7", key_word(kz::SCAN_F7)},     {"F8", key_word(kz::SCAN_F8)},         {"F9", key_word(kz::SCAN_F9)},
    {"F10", key_word(kz::SCAN_F10)},   {"Home", key_word(kz::SCAN_HOME)},     {"Up", key_word(kz::SCAN_UP)},
    {"PgUp", key_word(kz::SCAN_PAGE_UP)}, {"Left", key_word(kz::SCAN_LEFT)},  {"Right", key_word(kz::SCAN_RIGHT)},
    {"End", key_word(kz::SCAN_END)},   {"Down", key_word(kz::SCAN_DOWN)},     {"PgDn", key_word(kz::SCAN_PAGE_DOWN)},
    {"Ins", key_word(kz::SCAN_INSERT)}, {"Del", key_word(kz::SCAN_DELETE)},   {"AltF10", key_word(kz::SCAN_ALT_F10)},
    {"Break", kz::BREAK_KEY_WORD},  {"Rows25", 0xFFF0}, {"Rows24", 0xFFF1}, {"Rows50", 0xFFF2},  {"Rows43", 0xFFF3},
    {"Rows100", 0xFFF4}, {"Rows30", 0xFFF5}, {"Rows12", 0xFFF6}, {"CtrlBreak", 0xFFF8}, {"FailB", 0xFFF9},
    {"FailC", 0xFFFA},   {"FailD", 0xFFFB},
    {"ClickTop", 0xFFE0}, {"ClickMid", 0xFFE1}, {"ClickEnd", 0xFFE2}, {"ClickHead", 0xFFE3},
    {"ClickKey1", 0xFFE4}, {"ClickKey2", 0xFFE5}, {"ClickKey3", 0xFFE6}, {"ClickKey4", 0xFFE7},
    {"ClickRight", 0xFFE8}, {"WheelUp", 0xFFE9}, {"WheelDown", 0xFFEA},
};
// The words from RESIZE_WORDS on give the screen these rows.
constexpr uint16_t RESIZE_WORDS = 0xFFF0;
constexpr int RESIZED_ROWS[] = {25, 24, 50, 43, 100, 30, 12};
constexpr int RESIZES = sizeof RESIZED_ROWS / sizeof RESIZED_ROWS[0];
constexpr uint16_t CTRL_BREAK_WORD = 0xFFF8;
// The words from FAILING_WORDS on fail these drives.
constexpr uint16_t FAILING_WORDS = 0xFFF9;
constexpr char FAILING_DRIVES[] = "BCD";
// The words from MOUSE_WORDS on click the left button at these cells (the
// list's first, a middle and its last row of 25, the header, the keys line
// under its first to fourth key), click the right button, or turn the
// wheel. Two clicks on a cell in one burst are a double click.
constexpr uint16_t MOUSE_WORDS = 0xFFE0;
struct MouseCell {
    uint8_t row, column;
};
constexpr MouseCell MOUSE_CELLS[] = {{3, 10}, {12, 10}, {23, 10}, {1, 10}, {24, 0}, {24, 15}, {24, 28}, {24, 41}};
constexpr uint16_t MOUSE_CELL_WORDS = sizeof MOUSE_CELLS / sizeof MOUSE_CELLS[0];
constexpr uint16_t RIGHT_CLICK_WORD = MOUSE_WORDS + MOUSE_CELL_WORDS;
constexpr uint16_t WHEEL_UP_WORD = RIGHT_CLICK_WORD + 1;
constexpr uint16_t WHEEL_DOWN_WORD = RIGHT_CLICK_WORD + 2;

uint16_t named(const char* name) {
    for (const NamedKey& k : NAMED_KEYS) {
        if (std::string_view(k.name) == name) return k.word;
    }
    return 0xFFFF;
}

// The keys that the bytes other than the printable characters pick from: a
// key standing more than once comes up that much more often.
std::vector<uint16_t> special_keys() {
    const char* names[] = {"Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Esc",   "Esc",  "Esc",  "Esc",
                           "Esc",   "Bksp",  "Bksp",  "Bksp",  "F1",    "F1",    "F1",    "F2",   "F2",   "F2",
                           "F3",    "F3",    "F3",    "F4",    "F5",    "F5",    "F5",    "F5",   "Up",   "Up",
                           "Up",    "Down",  "Down",  "Down",  "Down",  "Left",  "Left",  "Right", "Right", "PgUp",
                           "PgUp",  "PgDn",  "PgDn",  "Home",  "Home",  "End",   "End",   "Tab",  "F6",   "F10",
                           "Ins",   "Del",   "AltF10", "Break", "Rows50", "Rows25", "CtrlBreak", "FailC", "FailD", "F7",
                           "ClickTop", "ClickMid", "ClickMid", "ClickEnd", "ClickHead", "ClickKey1", "ClickKey2",
                           "ClickKey3", "ClickKey4", "ClickRight", "WheelUp", "WheelDown", "WheelDown"};
    std::vector<uint16_t> keys;
    for (const char* name : names) keys.push_back(named(name));
    keys.push_back(emulated::key_word_for('\x81'));
    keys.push_back(emulated::key_word_for('\xE5'));
    return keys;
}

const std::vector<uint16_t>& special_table() {
    static const std::vector<uint16_t> table = special_keys();
    return table;
}

bool printable(uint8_t b) { return b >= 0x20 && b < 0x7F; }

// The bytes that pick a special key, in order: 00h to 1Fh, then 7Fh up to
// RAW_KEY_BYTE.
constexpr unsigned SPECIAL_BYTES = 0x20 + RAW_KEY_BYTE - 0x7F;

// Scales the 153 special bytes over the 61 table entries, so two or three neighbouring bytes give
// the same entry. Byte 7Fh has index 32 and gives entry 32 * 61 / 153 = 12, a Bksp. The byte must
// be below RAW_KEY_BYTE, or the index runs past the table.
uint16_t key_of_byte(uint8_t b) {
    if (printable(b)) return emulated::key_word_for(static_cast<char>(b));
    unsigned index = b < 0x20 ? b : b - 0x7F + 0x20;
    return special_table()[index * special_table().size() / SPECIAL_BYTES];
}

const char* TAILS[] = {"", "", "B", "D:"};
// The way out: Esc ends a message, the help screen or a prompt's text, F5
// cancels a prompt or closes the viewer or a table, and at the first table
// asks whether to leave, which Y answers.
constexpr int WAY_OUT_ROUNDS = 6;
// Byte 1: from FULL_MEMORY on, all the memory there is; below it, a data
// segment of 8 KiB and one more for every MEMORY_STEP.
constexpr uint8_t FULL_MEMORY = 0xA0;
constexpr uint8_t MEMORY_STEP = 5;
constexpr uint16_t PSP_PARAGRAPHS = 0x100;
constexpr uint16_t LEAST_SEGMENT_PARAGRAPHS = 0x200;  // 8 KiB
constexpr uint16_t KIB_PARAGRAPHS = 0x40;
// Byte 1 from ROWS_BYTES on: all the memory, and the screen's rows at the
// start from RESIZED_ROWS.
constexpr uint8_t ROWS_BYTES = 0xE0;

}  // namespace

// The 18 added keys come on top of MONKEY_KEY_LIMIT, so a decoded run plays up to 218.
std::vector<uint16_t> monkey_keys_played(const MonkeyRun& run) {
    std::vector<uint16_t> keys = run.keys;
    for (int i = 0; i < WAY_OUT_ROUNDS; i++) {
        keys.push_back(named("Esc"));
        keys.push_back(named("F5"));
        keys.push_back(emulated::key_word_for('Y'));
    }
    return keys;
}

MonkeyRun decode_monkey_input(const uint8_t* data, size_t size) {
    MonkeyRun run;
    if (size < MONKEY_OPTION_BYTES) return run;
    uint8_t options = data[0];
    run.options.tail = TAILS[options & 3];
    run.options.monochrome = (options & 4) != 0;
    // Needs bits 3 to 5 all set, one case in eight; bit 6 then picks the value, so 38h gives "2"
    // and 78h gives "1".
    if ((options & 0x38) == 0x38) run.options.demo = (options & 0x40) ? "1" : "2";
    if (options & 0x80) run.options.burst = MONKEY_BURST_KEYS;
    // These bytes lie above FULL_MEMORY, so memory_paragraphs stays 0. E2h gives 50 rows, and E7h
    // wraps round to 25.
    if (data[1] >= ROWS_BYTES) run.options.screen_rows = RESIZED_ROWS[(data[1] - ROWS_BYTES) % RESIZES];
    if (data[1] < FULL_MEMORY) {
        // The division drops the remainder: byte 12 gives 2 steps, so 100h + 200h + 2 * 40h = 380h
        // paragraphs.
        run.options.memory_paragraphs = static_cast<uint16_t>(PSP_PARAGRAPHS + LEAST_SEGMENT_PARAGRAPHS +
                                                              data[1] / MEMORY_STEP * KIB_PARAGRAPHS);
    }
    for (size_t i = MONKEY_OPTION_BYTES; i < size && run.keys.size() < MONKEY_KEY_LIMIT; i++) {
        if (data[i] < RAW_KEY_BYTE) {
            run.keys.push_back(key_of_byte(data[i]));
        } else if (i + 2 < size) {
            // Any byte from RAW_KEY_BYTE to FFh opens such a triple: F8h 41h 00h is F7. With fewer
            // than two bytes after it, it is skipped and the rest is decoded byte by byte.
            run.keys.push_back(static_cast<uint16_t>(data[i + 1] << 8 | data[i + 2]));
            i += 2;
        }
    }
    return run;
}

// Not every run survives the round trip: a burst above 1 comes back as MONKEY_BURST_KEYS, memory
// is rounded down to whole KiB, and keys beyond MONKEY_KEY_LIMIT are written but not decoded.
std::vector<uint8_t> encode_monkey_input(const MonkeyRun& run) {
    uint8_t options = 0;
    for (uint8_t t = 2; t < 4; t++) {
        if (run.options.tail == TAILS[t]) options = t;
    }
    if (run.options.monochrome) options |= 4;
    if (!run.options.demo.empty()) options |= run.options.demo == "1" ? 0x78 : 0x38;
    if (run.options.burst > 1) options |= 0x80;
    uint8_t memory = FULL_MEMORY;
    if (run.options.memory_paragraphs != 0) {
        int kib = (run.options.memory_paragraphs - PSP_PARAGRAPHS - LEAST_SEGMENT_PARAGRAPHS) / KIB_PARAGRAPHS;
        // The clamp keeps the byte at 31 * 5 = 155 or less, since 160 would already mean all the
        // memory. 380h paragraphs give 2 KiB, so byte 10, which decodes to 380h again.
        memory = static_cast<uint8_t>(std::clamp(kib, 0, FULL_MEMORY / MEMORY_STEP - 1) * MEMORY_STEP);
    }
    // Rows and memory share byte 1, so a row count found in the table replaces the memory size.
    for (int r = 0; r < RESIZES; r++) {
        if (run.options.screen_rows == RESIZED_ROWS[r]) memory = static_cast<uint8_t>(ROWS_BYTES + r);
    }
    std::vector<uint8_t> bytes{options, memory};
    for (uint16_t word : run.keys) {
        bool found = false;
        // The lowest byte that gives the word wins, so Enter is written as 00h whichever byte it
        // came from.
        for (unsigned b = 0; b < RAW_KEY_BYTE && !found; b++) {
            if (key_of_byte(static_cast<uint8_t>(b)) == word) {
                bytes.push_back(static_cast<uint8_t>(b));
                found = true;
            }
        }
        if (!found) {
            bytes.push_back(RAW_KEY_BYTE);
            bytes.push_back(static_cast<uint8_t>(word >> 8));
            bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        }
    }
    return bytes;
}

bool play_event(emulated::EmulatedPc& pc, uint16_t word) {
    if (word >= RESIZE_WORDS && word < RESIZE_WORDS + RESIZES) {
        pc.set_screen_rows(RESIZED_ROWS[word - RESIZE_WORDS]);
    } else if (word == CTRL_BREAK_WORD) {
        pc.press_ctrl_break();
    } else if (word >= FAILING_WORDS && word < FAILING_WORDS + sizeof FAILING_DRIVES - 1) {
        pc.fail_drive(FAILING_DRIVES[word - FAILING_WORDS]);
    } else if (word >= MOUSE_WORDS && word < RIGHT_CLICK_WORD) {
        const MouseCell& cell = MOUSE_CELLS[word - MOUSE_WORDS];
        emulated::mouse_click(pc.state(), 0, cell.row, cell.column);
    } else if (word == RIGHT_CLICK_WORD) {
        emulated::mouse_click(pc.state(), 1, MOUSE_CELLS[1].row, MOUSE_CELLS[1].column);
    } else if (word == WHEEL_UP_WORD || word == WHEEL_DOWN_WORD) {
        emulated::mouse_wheel(pc.state(), word == WHEEL_UP_WORD ? -1 : 1);
    } else {
        return false;
    }
    return true;
}

std::string key_name(uint16_t word) {
    for (const NamedKey& k : NAMED_KEYS) {
        if (k.word == word) return std::string("<") + k.name + ">";
    }
    char c = static_cast<char>(word & 0xFF);
    if (c == '<' && emulated::key_word_for(c) == word) return "<<";
    // The same character can come with another scan code; such a word must go to hex, or reading
    // the text back would give a different key.
    if (static_cast<uint8_t>(c) >= 0x20 && static_cast<uint8_t>(c) < 0x7F && emulated::key_word_for(c) == word) {
        return std::string(1, c);
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "<%04X>", word);
    return hex;
}

std::string key_notation(const std::vector<uint16_t>& keys) {
    std::string text;
    for (uint16_t word : keys) text += key_name(word);
    return text;
}

// Words read before a mistake stay in keys when this returns false.
bool parse_key_notation(const std::string& text, std::vector<uint16_t>* keys) {
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '<') {
            keys->push_back(emulated::key_word_for(text[i]));
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '<') {
            keys->push_back(emulated::key_word_for('<'));
            i++;
            continue;
        }
        size_t close = text.find('>', i);
        if (close == std::string::npos) return false;
        std::string name = text.substr(i + 1, close - i - 1);
        // Names go before hex, so <F1> is the key 3B00h and not a number. <FFFF> also ends up in
        // the hex branch and is read correctly there.
        uint16_t word = named(name.c_str());
        if (word == 0xFFFF) {
            char* end = nullptr;
            word = static_cast<uint16_t>(std::strtoul(name.c_str(), &end, 16));
            if (name.size() != 4 || *end != '\0') return false;
        }
        keys->push_back(word);
        i = close;
    }
    return true;
}

}  // namespace harness

namespace harness {

std::string monkey_session_test(const MonkeyRun& run, size_t keys_taken, const std::string& what) {
    std::vector<uint16_t> keys = monkey_keys_played(run);
    // Without the bound, resize could lengthen the list with zero words, which would be written as
    // <Break>.
    keys.resize(std::min(keys_taken, keys.size()));
    std::string notation;
    for (char c : key_notation(keys)) {
        // The notation lands inside a C++ string literal, where a bare quote or backslash would
        // change it.
        if (c == '"' || c == '\\') notation += '\\';
        notation += c;
    }
    std::string text = "// " + what + "\nTEST(MonkeyFinds, Found) {\n";
    text += "    harness::MonkeyDrives drives(KZ_DATA_DIR);\n    harness::Session s;\n";
    const MonkeyOptions& o = run.options;
    // The braces fill MonkeyOptions by position, so a change to the order of its fields must be
    // made here too.
    text += "    drives.attach(s.pc(), {\"" + o.tail + "\", " + (o.monochrome ? "true" : "false") + ", \"" + o.demo +
            "\", " + std::to_string(o.burst) + ", " + std::to_string(o.memory_paragraphs) + ", " +
            std::to_string(o.screen_rows) + "});\n";
    text += "    s.start(\"" + o.tail + "\");\n";
    text += "    s.play(\"" + notation + "\"" + (o.burst > 1 ? ", " + std::to_string(o.burst) : "") + ");\n";
    text += "    // FIXME: what the session must show instead\n}\n";
    return text;
}

}  // namespace harness
