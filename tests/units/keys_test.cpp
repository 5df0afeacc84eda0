// The key input's cursor shapes, and the environment as a program reads it,
// on an emulated PC in this process.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kz/screen/key_codes.h"
#include "kz/screen/keys.h"
#include "kz/screen/screen.h"
#include "machine/dos.h"
#include "machine/environment.h"
#include "machine/emulated/pc.h"
#include "tests/harness/keys.h"

namespace {

// Records the cursor shape at every idle and types a key after a few.
class TypingHost : public emulated::PcHost {
public:
    // The count is compared for equality, so the key is typed once, on the third idle; later idles
    // would record the shape and type nothing.
    void idle(emulated::EmulatedPc& pc) override {
        shapes.push_back(pc.state().cursor_shape);
        if (shapes.size() == 3) pc.push_key(key_word);
    }
    [[noreturn]] void ended(emulated::EmulatedPc&) override { std::abort(); }
    uint16_t key_word = 0;
    std::vector<uint16_t> shapes;
};

TEST(GetKey, ShowsTheBlockCursorOnlyWhileItWaits) {
    auto state = std::make_unique<emulated::PcState>();
    TypingHost host;
    emulated::EmulatedPc pc(state.get(), &host);
    kz::init_video_config();
    host.key_word = kz::key_word(kz::SCAN_F1);
    EXPECT_EQ(kz::get_key(), 0);
    EXPECT_EQ(host.shapes, (std::vector<uint16_t>{0x0007, 0x0007, 0x0007}));
    EXPECT_EQ(state->cursor_shape, 0x2007);
    // The scan code is pending: the second call does not wait.
    EXPECT_EQ(kz::get_key(), kz::SCAN_F1);
    EXPECT_EQ(host.shapes.size(), 3u);
    EXPECT_EQ(state->cursor_shape, 0x2007);
}

// Every other test types keys by kz's names for them, so this is where a
// wrong code shows: the words of the PC keyboard, written out.
TEST(KeyNames, AreTheWordsOfThePcKeyboard) {
    using harness::Key;
    auto word = [](Key key) { return static_cast<uint16_t>(key); };
    const struct {
        uint16_t named;
        uint16_t word;
    } cases[] = {
        {word(Key::F1), 0x3B00},       {word(Key::F2), 0x3C00},        {word(Key::F3), 0x3D00},
        {word(Key::F4), 0x3E00},       {word(Key::F5), 0x3F00},        {word(Key::Home), 0x4700},
        {word(Key::Up), 0x4800},       {word(Key::PgUp), 0x4900},      {word(Key::Left), 0x4B00},
        {word(Key::Right), 0x4D00},    {word(Key::End), 0x4F00},       {word(Key::Down), 0x5000},
        {word(Key::PgDn), 0x5100},     {word(Key::AltF10), 0x7100},    {word(Key::Enter), 0x1C0D},
        {word(Key::Esc), 0x011B},      {word(Key::Tab), 0x0F09},       {word(Key::Backspace), 0x0E08},
        {word(Key::F7), 0x4100},       {word(Key::Insert), 0x5200},
        // Keys that only the random typing of the monkey tests names.
        {kz::key_word(kz::SCAN_F6), 0x4000},  {kz::key_word(kz::SCAN_F8), 0x4200},
        {kz::key_word(kz::SCAN_F9), 0x4300},  {kz::key_word(kz::SCAN_F10), 0x4400},
        {kz::key_word(kz::SCAN_DELETE), 0x5300},
    };
    for (const auto& c : cases) EXPECT_EQ(c.named, c.word) << std::hex << c.word;
    // The keyboard model types the same words for the characters.
    for (auto [key, c] : {std::pair{Key::Enter, '\r'}, {Key::Esc, '\x1b'}, {Key::Tab, '\t'}, {Key::Backspace, '\b'}}) {
        EXPECT_EQ(word(key), harness::key_word_for(c)) << int{c};
    }
}

struct Read {
    std::string name;
    uint16_t capacity;
    int16_t length;
    std::string value;
};

// Global because the entry function given to pc.run takes no arguments: the test puts its requests
// here and read_environment writes the answers into the same elements.
std::vector<Read> reads;

[[noreturn]] void read_environment() {
    for (Read& r : reads) {
        // The filler tells a missing name, which leaves it in place, from an empty value, which
        // overwrites it with an empty string.
        char value[16] = "untouched";
        r.length = machine::environment_read(r.name.c_str(), value, r.capacity);
        r.value = value;
    }
    machine::dos_terminate(0);
}

TEST(Environment, ReadsTheStringsNamedInTheProgramSegmentPrefix) {
    auto state = std::make_unique<emulated::PcState>();
    emulated::InProcessHost host;
    emulated::EmulatedPc pc(state.get(), &host);
    pc.set_environment("PATH", "C:\\");
    pc.set_environment("KZDEMOX", "1");
    pc.set_environment("KZDEMO", "no");
    pc.set_environment("EMPTY", "");
    pc.set_environment("KZDEMO", "yes");  // replaces the value
    // KZDEMOX is set before KZDEMO, and KZDEM is the start of both, so matching part of a name
    // would give a wrong answer. Capacity 2 leaves room for "y" and its NUL, yet the length is
    // still the full 3; capacity 0 writes nothing.
    reads = {{"KZDEMO", 16, 0, ""},  {"KZDEMOX", 16, 0, ""}, {"PATH", 16, 0, ""},
             {"EMPTY", 16, 0, ""},   {"kzdemo", 16, 0, ""},  {"KZDEM", 16, 0, ""},
             {"KZDEMO", 2, 0, ""},   {"KZDEMO", 0, 0, ""}};
    try {
        pc.run({read_environment, 0x1400, false}, "");
    } catch (const emulated::ProgramEnded&) {
    }
    std::vector<std::pair<int16_t, std::string>> results;
    for (const Read& r : reads) results.emplace_back(r.length, r.value);
    EXPECT_EQ(results, (std::vector<std::pair<int16_t, std::string>>{
                           {3, "yes"}, {1, "1"}, {3, "C:\\"}, {0, ""}, {-1, "untouched"},
                           {-1, "untouched"}, {3, "y"}, {3, "untouched"}}));
}

}  // namespace
