// The one key input and the demonstration behind it, through a test program
// that shows every value get_key gives (tests/programs/key_programs.cpp).
//
// Time is virtual: every idle and every clock read moves the clock one tick,
// so a script wait of digit x 18 ticks lasts that many ticks and two more.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/harness/session.h"
#include "tests/programs/test_programs.h"

using harness::Key;
using harness::Session;

namespace {

constexpr uint16_t CTRL_D = 0x2004;  // starts a stopped demonstration again
constexpr uint16_t BLOCK_CURSOR = 0x0007;

// The values recorded so far, as two hex digits each, separated by blanks.
std::string recorded(const Session& s) {
    int count = std::atoi(s.row(24).c_str());
    std::string values;
    for (int i = 0; i < count; i++) {
        int row = i / 26, column = i % 26 * 3;
        if (i > 0) values += ' ';
        values += static_cast<char>(s.character_at(row, column));
        values += static_cast<char>(s.character_at(row, column + 1));
    }
    return values;
}

std::string last_recorded(const Session& s, size_t values) {
    std::string all = recorded(s);
    size_t length = values * 3 - 1;
    return all.size() <= length ? all : all.substr(all.size() - length);
}

class Demo : public ::testing::Test {
protected:
    Demo() : s(test_programs::key_recorder()) {}
    void start(const char* kzdemo) {
        s.pc().set_environment("KZDEMO", kzdemo);
        s.start();
    }
    // Ctrl+D: the recorder starts the stopped demonstration again.
    void restart() {
        s.push_word(CTRL_D);
        s.run();
    }
    Session s;
};

TEST_F(Demo, KeyboardModeGivesExtendedKeysAsTwoValues) {
    s.start();
    EXPECT_EQ(s.cursor_shape(), BLOCK_CURSOR);
    s.keys("a");
    s.key(Key::F1);
    s.push_word(0x0000);  // Ctrl-Break's word: no key at all
    s.key(Key::Enter);
    EXPECT_EQ(recorded(s), "61 00 3B 0D");
}

struct Choice {
    std::optional<const char*> kzdemo;
    const char* after_45_ticks;
    const char* after_typing_a;
};

class DemoChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(DemoChoice, KzdemoPicksTheStartScript) {
    Session s(test_programs::key_recorder());
    if (GetParam().kzdemo) s.pc().set_environment("KZDEMO", *GetParam().kzdemo);
    s.start();
    s.run_ticks(45);
    EXPECT_EQ(recorded(s), GetParam().after_45_ticks);
    // Typed during a wait, "a" stays in the buffer until the next key
    // request looks, which drops it and plays on.
    s.keys("a");
    EXPECT_EQ(recorded(s), GetParam().after_typing_a);
}

INSTANTIATE_TEST_SUITE_P(
    Environment, DemoChoice,
    ::testing::Values(Choice{std::nullopt, "", "61"}, Choice{"", "", "61"},
                      // DEMO_SCRIPT_1 "#;W1#PW1#PW1#P...": no wait before the first key.
                      Choice{"1", "00 3B 00 50 00 50", "00 3B 00 50 00 50 00 50"},
                      // DEMO_SCRIPT_2 "W2#;W1#PW1#P..." for any other value.
                      Choice{"yes", "00 3B", "00 3B 00 50"}, Choice{"12", "00 3B", "00 3B 00 50"}));

TEST_F(Demo, WaitsPassInVirtualTime) {
    start("yes");
    EXPECT_EQ(s.cursor_shape(), BLOCK_CURSOR);
    s.run_ticks(30);
    EXPECT_EQ(recorded(s), "");
    s.run_ticks(10);  // "W2" is 36 ticks
    EXPECT_EQ(recorded(s), "00 3B");
}

struct StopKey {
    const char* name;
    uint16_t word;
    const char* recorded;
};

class DemoStop : public ::testing::TestWithParam<StopKey> {};

// The call that sees the stopping key gives no key of its own: it waits for
// the user's next one.
TEST_P(DemoStop, StopsTheDemoAndTheStoppingCallWaitsForTheUsersKey) {
    Session s(test_programs::key_recorder());
    s.pc().set_environment("KZDEMO", "yes");
    s.start();
    // Pressed during "W2".
    s.push_word(GetParam().word);
    s.run();
    EXPECT_EQ(recorded(s), GetParam().recorded);
    s.keys("a");
    std::string before = GetParam().recorded;
    EXPECT_EQ(recorded(s), before.empty() ? "61" : before + " 61");
}

// "q" and "Q" end the wait they come in, before the key after it is played.
// An extended key's first value 0 is dropped on one call (which plays ";")
// and its scan code, that of "Q" or "q", stops the demo on the next.
INSTANTIATE_TEST_SUITE_P(Keys, DemoStop,
                         ::testing::Values(StopKey{"q", 0x1071, ""}, StopKey{"Q", 0x1051, ""},
                                           StopKey{"PgDn", static_cast<uint16_t>(Key::PgDn), "00 3B"},
                                           StopKey{"AltF10", static_cast<uint16_t>(Key::AltF10), "00 3B"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Demo, OtherKeysAreDroppedOneValuePerCall) {
    start("1");
    EXPECT_EQ(recorded(s), "00 3B");
    s.keys("xy");
    EXPECT_EQ(recorded(s), "00 3B 00 50");
    s.run_ticks(25);
    EXPECT_EQ(recorded(s), "00 3B 00 50 00 50");
}

TEST_F(Demo, AStoppedDemoStartsANewScriptAndKeepsTheAlternation) {
    start("yes");
    s.keys("q");  // in the first wait of DEMO_SCRIPT_2
    EXPECT_EQ(recorded(s), "");
    restart();
    // DEMO_SCRIPT_3 "W3,W2F...": its first key after 54 ticks.
    s.run_ticks(45);
    EXPECT_EQ(recorded(s), "04");
    s.run_ticks(20);
    EXPECT_EQ(recorded(s), "04 0D");
    s.keys("Q");  // in the "W2" before F
    EXPECT_EQ(recorded(s), "04 0D");
    restart();
    s.run_ticks(45);
    EXPECT_EQ(recorded(s), "04 0D 04 00 3B");
}

TEST_F(Demo, AWaitSpanningMidnightLastsItsTicks) {
    s.pc().set_ticks(0x1800B0 - 10);
    start("yes");
    s.run_ticks(45);
    EXPECT_EQ(recorded(s), "00 3B");
    EXPECT_LT(s.ticks(), 100u);
}

TEST_F(Demo, Script1PlaysOverAndOver) {
    start("1");
    // Its 116 waits take 5,722 ticks; its 263 keys end with "#<W7#O".
    s.run_ticks(5722 + 7);
    EXPECT_EQ(std::atoi(s.row(24).c_str()), 265);
    EXPECT_EQ(last_recorded(s, 6), "00 3C 00 4F 00 3B");
}

TEST_F(Demo, Script2RunsOnIntoScript3) {
    start("yes");
    // Script 2's 106 waits take 4,550 ticks, the "W3" that opens script 3 56
    // more; script 2 ends in the middle of a copy, which script 3 answers.
    s.run_ticks(4550 + 56 + 10);
    EXPECT_EQ(std::atoi(s.row(24).c_str()), 216);
    EXPECT_EQ(last_recorded(s, 11), "43 46 49 4C 45 31 2E 54 53 54 0D");
}

}  // namespace
