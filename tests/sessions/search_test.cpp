// The viewer's search: S, F1 and F2 on real files, the match brought to the
// top of the window and the flashed key, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/viewer_lines.h"

using harness::Key;
using harness::Rows;
using harness::Session;
using viewer_lines::indicator;
using viewer_lines::numbered;

namespace {

// Plays searches through a whole session and judges them by the screen alone. The fixture writes
// one file, opens it with f and v, sends S, F1 or F2 and lets virtual ticks pass until the flash
// is over. A match then shows in row 24 as a new top line and column offset, a refusal as a
// message that Esc has to dismiss before the position can be read again. The tests of the flash
// itself leave out that wait and read the attributes while the key is still bright.
const char NOT_FOUND[] = "Search key not found.  Press ESC :";
const char NO_KEY[] = "No Search Key.  Press ESC :";
// The 28 ticks of the flash and 12 to spare.
constexpr uint32_t FLASH_BUDGET = 40;

class Search : public ::testing::Test {
protected:
    void view(const std::string& bytes) {
        c.write("T.TXT", bytes);
        s.map_drive('C', c.path());
        s.start();
        s.keys("fT.TXT\r");
        s.keys("v");
    }
    // The flash idles for 28 ticks without waiting for a key, so a search
    // runs on a budget of ticks that outlasts it.
    void settle() { s.run_ticks(FLASH_BUDGET); }
    void search(const std::string& key) {
        s.keys("s");
        s.type(key + "\r");
        settle();
    }
    void find(Key k) {
        s.press(k);
        settle();
    }
    void expect_view(int line, int column = 0, const char* why = "") {
        // A flash still running or a message not yet dismissed also occupies row 24, so this check
        // fails on those as well as on a wrong position.
        EXPECT_EQ(s.row(24), indicator(line, column)) << why;
    }
    harness::TempFolder c;
    Session s;
};

TEST_F(Search, FindsForwardAndBackwardFromTheTopLine) {
    // "key" in lines 3, 5 and 40; line 5 holds it twice.
    std::string text;
    for (int i = 0; i < 50; i++) {
        if (i == 3) text += "a key here\r\n";
        else if (i == 5) text += "key and key\r\n";
        else if (i == 40) text += "  last key\r\n";
        else text += "line " + std::to_string(i) + "\r\n";
    }
    view(text);
    EXPECT_EQ(s.row(0).substr(0, 9), "VIEW FILE");
    s.keys("s");
    EXPECT_EQ(s.row(0), "Enter Searchkey :");
    s.type("key\r");
    settle();
    expect_view(3);
    EXPECT_EQ(s.rows(1, 2), (Rows{"a key here", "line 4"}));
    EXPECT_EQ(s.row(0).substr(0, 9), "VIEW FILE") << "the command line comes back";
    EXPECT_EQ(s.attributes(1).substr(0, 10), "..........") << "the key shows normal after the flash";
    // F1 goes on from the line after the top line: the second "key" of
    // line 5 is passed over.
    find(Key::F1);
    expect_view(5);
    find(Key::F1);
    expect_view(40);
    EXPECT_EQ(s.rows(10, 11), (Rows{"line 49", "**EOF**"})) << "the window after a match near the end";
    find(Key::F1);
    EXPECT_EQ(s.row(24), NOT_FOUND);
    s.key(Key::Esc);
    expect_view(40, 0, "a search that finds nothing leaves the view");
    EXPECT_EQ(s.row(1), "  last key");
    find(Key::F2);
    expect_view(5);
    find(Key::F2);
    expect_view(3);
    find(Key::F2);
    EXPECT_EQ(s.row(24), NOT_FOUND);
    s.key(Key::Esc);
    expect_view(3);
}

TEST_F(Search, TheKeyAndTheFlash) {
    view("line a\r\nsecond line\r\nthird\r\n");
    s.type("sline\r");
    s.run_ticks(8);  // inside the 28 ticks of the flash
    EXPECT_EQ(s.row(24), "+SEARCH: line");
    EXPECT_EQ(s.attributes(24).substr(0, 13), "BBBBBBBBBBBBB");
    EXPECT_EQ(s.row(1), "second line");
    // "second " fills columns 0 to 6, so the four bright cells are the key in columns 7 to 10.
    EXPECT_EQ(s.attributes(1).substr(0, 12), ".......BBBB.");
    EXPECT_EQ(s.row(2), "third") << "the rest of the window is drawn during the flash";
    s.run_ticks(16);
    EXPECT_EQ(s.attributes(1).substr(0, 12), ".......BBBB.") << "still flashing after 24 ticks";
    // 8 + 16 + 16 makes 40 ticks, past the end of the flash.
    s.run_ticks(16);
    EXPECT_EQ(s.attributes(1).substr(0, 12), "............");
    s.press(Key::F2);
    s.run_ticks(8);
    EXPECT_EQ(s.row(24), "-SEARCH: line");
}

TEST_F(Search, TheFlashEndsAcrossMidnight) {
    view("first\r\nsecond\r\n");
    // The PC's daily tick count goes back to zero at 1800B0h. Starting ten ticks short of it makes
    // the count wrap while the search runs, so an end time found by plain addition would never be
    // reached that day.
    s.pc().set_ticks(0x1800B0 - 10);
    uint32_t before = s.ticks_elapsed();
    search("second");
    expect_view(1);
    EXPECT_LT(s.ticks_elapsed() - before, 60u) << "the flash waits its 28 ticks, not until the count comes round";
}

// One search from the top of a file: the key as typed and the position row 24 should show
// afterwards. The name becomes part of the test's name.
struct KeyCase {
    const char* name;
    std::string file;
    std::string key;
    int line;  // -1: not found
    int column_offset;
};

// Search already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class SearchCases : public Search, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SearchCases, S) {
    const KeyCase& k = GetParam();
    view(k.file);
    search(k.key);
    if (k.line < 0) {
        EXPECT_EQ(s.row(24), NOT_FOUND);
        s.key(Key::Esc);
        expect_view(0);
    } else {
        expect_view(k.line, k.column_offset);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SearchCases,
    ::testing::Values(KeyCase{"CaseIsKept", "top\r\nABC\r\nAbc\r\nabc\r\n", "abc", 3, 0},
                      KeyCase{"ColumnZeroOfTheNextLine", "top\r\nkey\r\n", "key", 1, 0},
                      KeyCase{"OnlyInTheTopLine", "key\r\nother\r\n", "key", -1, 0},
                      KeyCase{"TabsAreBlanks", "top\r\na\tb\r\n", "a       b", 1, 0},
                      KeyCase{"TabsAreNotTabs", "top\r\na\tb\r\n", "a\tb", -1, 0},
                      KeyCase{"ControlCharacterAs7FhAndALetter", "top\r\nx\x01y\r\n", "x\x7f" "Ay", 1, 0},
                      KeyCase{"HighBytesAsTheyAre", "top\r\nab\r\n\xe1\xe2\r\n", "\xe1\xe2", 2, 0},
                      KeyCase{"HighBytesAreNotTheirLowHalves", "top\r\n\xe1\xe2\r\n", "ab", -1, 0},
                      KeyCase{"LongerThanEveryLine", "top\r\nshort\r\nkeys\r\n", "keys and more", -1, 0},
                      KeyCase{"NotAcrossTheLineEnd", "top\r\nab\r\ncd\r\n", "b c", -1, 0},
                      KeyCase{"TrailingBlanksAreNotShown", "top\r\nword   \r\n", "word ", -1, 0},
                      KeyCase{"OnTheLastLineWithoutLineFeed", "top\r\nmid\r\nend", "end", 2, 0},
                      KeyCase{"NotPastTheFirst1Ah", "top\r\nmid\r\n\x1a" "after\r\n", "after", -1, 0},
                      KeyCase{"AtColumn100", "top\r\n" + std::string(100, ' ') + "far\r\n", "far", 1, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Search, AMatchLeftOfTheWindowMovesToTheLeftEdge) {
    view("top\r\n" + std::string(30, '-') + "key" + std::string(30, '-') + "\r\n");
    s.key(Key::Right);
    expect_view(0, 40);
    // The key starts at column 30 while the window starts at 40, so the offset drops to 30 and the
    // key stands in column 0.
    search("key");
    expect_view(1, 30);
    EXPECT_EQ(s.row(1), "key" + std::string(30, '-'));
}

TEST_F(Search, AMatchInsideTheWindowKeepsTheColumns) {
    view("top\r\n" + std::string(50, '-') + "key\r\n");
    s.key(Key::Right);
    // Column 50 lies within the window's columns 40 to 119, so the offset stays and the key
    // appears ten cells in.
    search("key");
    expect_view(1, 40);
    EXPECT_EQ(s.row(1), std::string(10, '-') + "key");
}

TEST_F(Search, F2FindsTheRightmostOccurrenceOfTheLineAbove) {
    view("key" + std::string(97, '-') + "key\r\n" + numbered(5) + "key\r\n");
    search("key");
    expect_view(6);
    find(Key::F2);
    expect_view(0, 100);
}

TEST_F(Search, F2FromLineZeroFindsNothing) {
    view("key\r\nkey\r\n");
    search("key");
    expect_view(1);
    s.key(Key::Home);
    find(Key::F2);
    EXPECT_EQ(s.row(24), NOT_FOUND);
}

TEST_F(Search, AFlashedKeyNearTheRightEdgeStopsAtColumn79) {
    view("top\r\n" + std::string(75, '-') + "0123456789\r\n\r\nnext\r\n");
    // The key covers columns 75 to 84, so five of its ten characters fit. The empty line below
    // would reveal any that ran on.
    search("0123456789");
    expect_view(1, 0);
    EXPECT_EQ(s.row_untrimmed(1).substr(75), "01234");
    EXPECT_EQ(s.row(2), "") << "nothing of the key on the next row";
    s.type("s0123456789\r");
    s.press(Key::F2);
    s.run_ticks(8);
    EXPECT_EQ(s.row(2), "");
}

TEST_F(Search, NoKeyAndTheCancelledPrompt) {
    view(numbered(40));
    find(Key::F1);
    EXPECT_EQ(s.row(24), NO_KEY);
    s.key(Key::Esc);
    find(Key::F2);
    EXPECT_EQ(s.row(24), NO_KEY);
    s.key(Key::Esc);
    expect_view(0);
    search("line 3");
    expect_view(3);
    // F5 at the prompt: the key stays as it was.
    s.keys("sline 9");
    s.key(Key::F5);
    expect_view(3);
    find(Key::F1);
    expect_view(30);
    // An empty entry replaces the key.
    search("");
    EXPECT_EQ(s.row(24), NO_KEY);
    s.key(Key::Esc);
    find(Key::F1);
    EXPECT_EQ(s.row(24), NO_KEY);
    s.key(Key::Esc);
    // The key is forgotten when the viewing ends.
    s.keys("q");
    s.keys("v");
    find(Key::F1);
    EXPECT_EQ(s.row(24), NO_KEY);
}

TEST_F(Search, AFoundLineInTheMarkedBlockStaysBright) {
    view(numbered(40));
    s.key(Key::F3);
    search("line 0");
    EXPECT_EQ(s.row(24), NOT_FOUND) << "only in the top line";
    s.key(Key::Esc);
    s.key(Key::Down, 10);
    s.key(Key::F3);
    expect_view(0);
    search("line 5");
    expect_view(5);
    // The flash is over by now; outside a block the key would be back to normal.
    EXPECT_EQ(s.attributes(1).substr(0, 6), "BBBBBB");
}

}  // namespace
