// Status lines, prompts and messages, driven through a test program that
// calls them (tests/programs/line_programs.cpp) and the out-of-memory stop.
#include <gtest/gtest.h>

#include <string>

#include "kz/screen/key_codes.h"
#include "kz/screen/prompts.h"
#include "kz/startup/startup.h"
#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/programs/test_programs.h"

using harness::Key;
using harness::Session;

namespace {

// Each test drives its own Session of the line test program. When a prompt ends, row 2 shows its
// result: "0" and the buffer in brackets after Enter, or "1" alone after F5.
class Prompt : public ::testing::Test {
protected:
    Prompt() : s(test_programs::line_operations()) {}
    // Starts a prompt "P:" reading at most maximum characters.
    void start(int maximum, char flag = 'L') { s.start(" prompt " + std::to_string(maximum) + " " + flag + " P:"); }
    // The command row shows the text and the cursor stands right after it.
    void expect_line(const std::string& shown) {
        EXPECT_EQ(s.row(0), shown);
        EXPECT_EQ(s.cursor_row(), 0);
        EXPECT_EQ(s.cursor_column(), static_cast<int>(shown.size()));
    }
    Session s;
};

TEST_F(Prompt, ShowsThePromptOnTheCommandRowAndEchoesBright) {
    s.start(" prompt 12 L Name:");
    expect_line("Name:");
    s.keys("ab");
    expect_line("Name:ab");
    // The five dots are "Name:" in the normal attribute, BB is the typed "ab", and the last dot is
    // the blank cell after it.
    EXPECT_EQ(s.attributes(0).substr(0, 8), ".....BB.");
    s.keys("\r");
    EXPECT_EQ(s.row(2), "0[ab]");
}

TEST_F(Prompt, UpperCasesOnlyTheBufferAndOnlyWhenAsked) {
    start(12, 'U');
    s.keys("aBc1");
    EXPECT_EQ(s.row(0), "P:aBc1");
    s.keys("\r");
    EXPECT_EQ(s.row(2), "0[ABC1]");

    // The flag is fixed when the program starts, so the case without capitals needs a session of
    // its own.
    Session lower(test_programs::line_operations());
    lower.start(" prompt 12 L P:");
    lower.keys("aBc1\r");
    EXPECT_EQ(lower.row(2), "0[aBc1]");
}

TEST_F(Prompt, AFullLineBeepsAndRefusesUntilBackspaceMakesRoom) {
    start(2);
    s.keys("abc");
    EXPECT_EQ(s.row(0), "P:ab");
    // With room for two characters, "c" is refused with a beep and is not echoed.
    EXPECT_EQ(s.beeps(), 1u);
    s.key(Key::Tab);  // a control character into a full line beeps too
    EXPECT_EQ(s.beeps(), 2u);
    s.key(Key::Backspace);
    s.keys("d");
    EXPECT_EQ(s.row(0), "P:ad");
    s.keys("\r");
    EXPECT_EQ(s.row(2), "0[ad]");
    // The line is full again after "ad", yet Enter is still taken without a beep.
    EXPECT_EQ(s.beeps(), 2u);
}

TEST_F(Prompt, ControlCharactersAndOtherExtendedKeysAreIgnored) {
    start(5);
    s.key(Key::Tab);
    s.key(Key::Right);
    s.keys("a");
    expect_line("P:a");
    EXPECT_EQ(s.beeps(), 0u);
}

// Characters from 80h on come as the BIOS gives an Alt+numpad character
// (scan code 0), and a terminal's character from beyond code page 437 as
// a key word of its own, which a message refuses.
TEST_F(Prompt, CodePage437CharactersAreTakenAndForeignOnesRefused) {
    start(5);
    s.keys("caf");
    s.push_word(0x0082);
    s.push_word(0x00FF);
    s.run();
    expect_line("P:caf\x82\xff");
    s.key(Key::Backspace);
    s.push_word(kz::key_word(kz::SCAN_FOREIGN_CHARACTER));
    s.run();
    EXPECT_EQ(s.row(24), std::string(kz::FOREIGN_CHARACTER) + kz::MESSAGE_SUFFIX);
    EXPECT_EQ(s.beeps(), 1u);
    s.keys("x");
    EXPECT_EQ(s.row(0), "P:caf\x82") << "no key but Esc ends the message";
    s.key(Key::Esc);
    expect_line("P:caf\x82");
    EXPECT_EQ(s.row(24), "");
    s.keys("\r");
    EXPECT_EQ(s.row(2), "0[caf\x82]");
}

TEST_F(Prompt, BackspaceAndLeftDoNothingOnAnEmptyLine) {
    start(5);
    // Neither key may move the cursor back over the prompt text.
    s.key(Key::Backspace);
    s.key(Key::Left);
    expect_line("P:");
    s.keys("xy");
    s.key(Key::Left);  // Left erases like Backspace
    expect_line("P:x");
    s.keys("\r");
    EXPECT_EQ(s.row(2), "0[x]");
}

TEST_F(Prompt, EscEmptiesTheTextAndEditingGoesOnFromTheStart) {
    start(5);
    s.keys("abc");
    s.key(Key::Esc);
    expect_line("P:");
    // Esc must reset the count as well as the screen: the "d" becomes the first character, so one
    // Backspace empties the line again.
    s.keys("d");
    EXPECT_EQ(s.row(0), "P:d");
    s.key(Key::Backspace);
    expect_line("P:");
    s.keys("\r");
    EXPECT_EQ(s.row(2), "0[]");
}

TEST_F(Prompt, F5CancelsAndThePromptBlanksTheRestOfTheRow) {
    start(5);
    s.keys("abc");
    s.key(Key::F5);
    EXPECT_EQ(s.row(2), "1");
    // The next prompt stands on a row blanked after it.
    expect_line("P:");
}

TEST_F(Prompt, EchoPastColumn79ContinuesOnTheNextRow) {
    s.start(" prompt 79 L SEARCH-FOR-STRING:");
    std::string typed;
    for (int i = 0; i < 79; i++) typed += static_cast<char>('a' + i % 26);
    s.keys(typed);
    // The prompt takes 18 columns, which leaves 62 of the 79 typed characters for row 0 and 17 for
    // row 1.
    EXPECT_EQ(s.row(0), "SEARCH-FOR-STRING:" + typed.substr(0, 62));
    EXPECT_EQ(s.row(1), typed.substr(62));
    s.keys("z");
    EXPECT_EQ(s.beeps(), 1u);
    s.keys("\r");
    // "0[" and 78 characters fill the 80 columns, so the last typed character and the closing
    // bracket do not fit on row 2.
    EXPECT_EQ(s.row(2), "0[" + typed.substr(0, 78));
}

TEST(YesNo, AcceptsEitherCaseAndEchoesTheCapital) {
    Session s(test_programs::line_operations());
    s.start(" yesno");
    EXPECT_EQ(s.row(4), browser_lines::DELETE_QUESTION);
    int answer_column = s.cursor_column();
    EXPECT_EQ(answer_column, 25);
    s.keys("y");
    s.keys("n");
    s.keys("Y");
    s.keys("N");
    EXPECT_EQ(s.row(2), "1010");
    for (int row = 4; row < 8; row++) {
        EXPECT_EQ(s.character_at(row, answer_column), "YNYN"[row - 4]);
        EXPECT_EQ(s.attribute_at(row, answer_column), 0x0F);
    }
}

TEST(YesNo, F5IsNoWithoutEchoAndOtherKeysBringTheMessage) {
    Session s(test_programs::line_operations());
    s.start(" yesno");
    s.key(Key::F5);
    EXPECT_EQ(s.row(2), "0");
    EXPECT_EQ(s.row(4), browser_lines::DELETE_QUESTION);
    s.keys("x");
    EXPECT_EQ(s.row(24), "Incorrect Command Character Entered.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(24), browser_lines::KEYS_LINE);
    s.key(Key::Down);
    EXPECT_EQ(s.row(24), "Incorrect Command Character Entered.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(s.beeps(), 2u);
    s.keys("y");
    EXPECT_EQ(s.row(2), "01");
    EXPECT_EQ(s.character_at(5, 25), 'Y');
}

TEST(Message, WaitsForEscAloneThenPutsTheLineAndCursorBack) {
    Session s(test_programs::line_operations());
    s.start(" message keys");
    EXPECT_EQ(s.row(24), "File Not Found.  Press ESC :");
    EXPECT_EQ(s.attributes(24), std::string(28, 'B') + std::string(52, '.'));
    EXPECT_EQ(s.beeps(), 1u);
    s.keys("xq\r ");
    s.key(Key::F5);
    s.key(Key::Down);
    EXPECT_EQ(s.row(24), "File Not Found.  Press ESC :");
    EXPECT_EQ(s.row(10), "");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(24), browser_lines::KEYS_LINE);
    EXPECT_EQ(s.attributes(24).substr(0, 6), "BB....");
    EXPECT_EQ(s.row(10), "       back");
    EXPECT_EQ(s.beeps(), 1u);
}

TEST(Message, AnExtendedKeyWithScanCode1BhEndsItToo) {
    Session s(test_programs::line_operations());
    s.start(" message empty");
    // A zero character byte makes this an extended key, whose scan code equals the character code
    // of Esc.
    s.push_word(0x1B00);
    s.run();
    EXPECT_EQ(s.row(10), "       back");
    // An empty menu line leaves row 24 blank.
    EXPECT_EQ(s.row(24), "");
    EXPECT_EQ(s.attributes(24), std::string(80, '.'));
}

TEST(MenuLine, MarkupRowsAndTheirLimits) {
    Session s(test_programs::line_operations());
    s.start(" menu");
    const std::string& command = browser_lines::COMMAND_LINE;
    EXPECT_EQ(s.row(0), command);
    EXPECT_EQ(s.attributes(0).substr(0, 14), "BBBBB..B.....B");
    // The cursor ends after the last shown character.
    EXPECT_EQ(s.row(2), "0," + std::to_string(command.size()));

    // Without a final "%" the last segment is lost; 78 cells are blanked.
    EXPECT_EQ(s.row_untrimmed(3), "A" + std::string(78, ' ') + "x");
    EXPECT_EQ(s.attributes(3).substr(0, 2), "B.");

    // A segment keeps 79 characters; a line shows 80 from column 0.
    EXPECT_EQ(s.row_untrimmed(5), std::string(79, 'L') + " ");
    EXPECT_EQ(s.attributes(5), std::string(79, 'B') + ".");
    std::string digits;
    for (char d = '0'; d < '8'; d++) digits += std::string(10, d);
    EXPECT_EQ(s.row(6), digits);
    EXPECT_EQ(s.attributes(6).substr(0, 21), "BBBBBBBBBB..........B");

    // From column 5 the line stops at column 79 and the next row is untouched.
    std::string mn;
    for (int i = 0; i < 75; i++) mn += (i / 10) % 2 == 0 ? 'M' : 'N';
    EXPECT_EQ(s.row(7), "     " + mn);
    EXPECT_EQ(s.row(8), std::string(80, 'y'));

    // clear_row leaves column 79.
    EXPECT_EQ(s.row_untrimmed(10), std::string(79, ' ') + "x");

    std::string bottom = browser_lines::KEYS_LINE;
    EXPECT_EQ(s.row(24), bottom + std::string(50 - bottom.size(), ' ') + "BOTTOM");
    EXPECT_EQ(s.attributes(24).substr(50, 7), "BBBBBB.");

    // The screen was cleared before the drawing.
    for (int row : {1, 4, 9, 11, 23}) {
        EXPECT_EQ(s.row(row), "") << "row " << row;
        EXPECT_EQ(s.attributes(row), std::string(80, '.')) << "row " << row;
    }
}

TEST(MemoryExhausted, ShowsTheMessageAndEndsOnEsc) {
    Session s(test_programs::memory_exhausted());
    s.start();
    ASSERT_FALSE(s.ended());
    EXPECT_EQ(s.row(24), "*** MEMORY EXHAUSTED ***.  Press ESC :");
    EXPECT_EQ(s.beeps(), 1u);
    s.keys("x\r");
    EXPECT_FALSE(s.ended());
    s.key(Key::Esc);
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.run_state(), emulated::RunState::Terminated);
    EXPECT_EQ(s.exit_status(), kz::FATAL_EXIT_STATUS);
    // The console receives the text once, without the "Press ESC" of the message on row 24.
    EXPECT_EQ(s.console(), "*** MEMORY EXHAUSTED ***\r\n");
    EXPECT_EQ(s.row(0), "*** MEMORY EXHAUSTED ***") << "left to read above the DOS prompt";
    EXPECT_EQ(s.rows(1, 24), harness::Rows(24, ""));
    // The line end after the text on row 0 takes the cursor to row 1.
    EXPECT_EQ(s.cursor_row(), 1);
}

}  // namespace
