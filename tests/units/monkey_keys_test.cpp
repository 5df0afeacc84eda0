// The key fuzzer's streams: its bytes as keys, and the notation that its
// session tests are written in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/keys.h"
#include "tests/harness/monkey_keys.h"

namespace {

using harness::Key;

TEST(MonkeyKeys, NotationReadsBackAsTheSameKeys) {
    // The words cover the forms the notation has: plain characters, a doubled "<", names such as
    // Break and Rows50, and four hex digits for a word without a name, so Alt-X becomes <2D00>.
    const std::vector<uint16_t> keys = {harness::key_word_for('C'), harness::key_word_for('<'), 0x0000,
                                        static_cast<uint16_t>(Key::Enter), static_cast<uint16_t>(Key::F5),
                                        0x2D00 /* Alt-X */, harness::key_word_for('\x81'),
                                        harness::key_word_for('"'), 0xFFF2};
    std::string text = harness::key_notation(keys);
    // In "C<<<Break>" the first two "<" are the one typed character and the third opens the name,
    // so a reader has to try the doubled form before it looks for a name.
    EXPECT_EQ(text, "C<<<Break><Enter><F5><2D00><0081>\"<Rows50>");
    std::vector<uint16_t> back;
    ASSERT_TRUE(harness::parse_key_notation(text, &back));
    EXPECT_EQ(back, keys);
}

TEST(MonkeyKeys, NotationRefusesWhatItCannotRead) {
    // In turn: no closing ">", a name that is not known, and numbers of five and two digits where
    // the writer makes four.
    for (const char* text : {"<Enter", "<Nokey>", "<12345>", "<12>"}) {
        std::vector<uint16_t> keys;
        EXPECT_FALSE(harness::parse_key_notation(text, &keys)) << text;
    }
}

TEST(MonkeyKeys, InputsDecodeToTheRunsTheyWereMadeFrom) {
    // 0x1234, 0xFFF0 and 0xFFFF are there so that words which are no ordinary key survive the trip
    // too, and one run has no keys at all. The largest sum is 0x300 + 0x7C0 = 0xAC0.
    const harness::MonkeyRun runs[] = {
        {{"", false, "", 1, 0, 0}, {harness::key_word_for('Q')}},
        {{"", false, "", 1, 0, 50}, {0xFFF0, harness::key_word_for('Q')}},
        {{"B", true, "", 4, 0, 0}, {static_cast<uint16_t>(Key::Down), 0x1234, static_cast<uint16_t>(Key::Esc)}},
        {{"D:", false, "1", 1, 0x100 + 0x200, 0}, {}},
        {{"", true, "2", 4, 0x100 + 0x200 + 31 * 0x40, 0}, {harness::key_word_for('q'), 0xFFFF}},
    };
    for (const harness::MonkeyRun& run : runs) {
        std::vector<uint8_t> bytes = harness::encode_monkey_input(run);
        harness::MonkeyRun back = harness::decode_monkey_input(bytes.data(), bytes.size());
        EXPECT_EQ(back.options.tail, run.options.tail);
        EXPECT_EQ(back.options.monochrome, run.options.monochrome);
        EXPECT_EQ(back.options.demo, run.options.demo);
        EXPECT_EQ(back.options.burst, run.options.burst);
        EXPECT_EQ(back.options.memory_paragraphs, run.options.memory_paragraphs);
        EXPECT_EQ(back.options.screen_rows, run.options.screen_rows);
        EXPECT_EQ(back.keys, run.keys);
    }
}

TEST(MonkeyKeys, KeysKzTakesComeFarMoreOftenThanOthers) {
    int taken = 0;
    for (unsigned b = 0; b < harness::RAW_KEY_BYTE; b++) {
        uint8_t bytes[] = {0, 0xFF, static_cast<uint8_t>(b)};
        uint16_t word = harness::decode_monkey_input(bytes, 3).keys.at(0);
        uint8_t c = word & 0xFF;
        bool letter_or_digit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        bool extended = c == 0 && word >= 0x3B00 && word <= 0x5100;
        std::string name = harness::key_name(word);
        bool mouse = (name.rfind("<Click", 0) == 0 && name != "<ClickRight>") || name.rfind("<Wheel", 0) == 0;
        taken += letter_or_digit || extended || mouse || c == '\r' || c == 0x1B || c == 0x08;
    }
    EXPECT_GT(taken, harness::RAW_KEY_BYTE * 7 / 10);
}

}  // namespace
