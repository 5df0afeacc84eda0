// The key input's cursor shapes, and the environment as a program reads it,
// on an emulated PC in this process.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kz/screen/keys.h"
#include "kz/screen/screen.h"
#include "machine/dos.h"
#include "machine/environment.h"
#include "machine/emulated/pc.h"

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
    // The low byte is zero, as for keys without a character: get_key returns 0 first and hands
    // over the high byte, 3Bh, on the next call.
    host.key_word = 0x3B00;  // F1
    EXPECT_EQ(kz::get_key(), 0);
    EXPECT_EQ(host.shapes, (std::vector<uint16_t>{0x0007, 0x0007, 0x0007}));
    // Bit 5 of the high byte, the cursor's start line, hides the cursor.
    EXPECT_EQ(state->cursor_shape, 0x2007);
    // The scan code is pending: the second call does not wait.
    EXPECT_EQ(kz::get_key(), 0x3B);
    EXPECT_EQ(host.shapes.size(), 3u);
    EXPECT_EQ(state->cursor_shape, 0x2007);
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
