// The fixed lines of kz's screens (command lines, key lines, questions),
// written out as the screens show them.
// Every other test compares with the program's own lines (tests/harness/
// fixed_lines.h), so this is the one place where a changed text, or a
// changed highlight, shows.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Key;
using harness::Session;

namespace {

// A row as the screen shows it, and its cells' attributes under the text
// ("B" bright, "." normal).
struct FixedRow {
    int row;
    std::string text;
    std::string attributes;
};

void expect_rows(const Session& s, const char* screen, std::initializer_list<FixedRow> rows) {
    for (const FixedRow& r : rows) {
        EXPECT_EQ(s.row(r.row), r.text) << screen;
        EXPECT_EQ(s.attributes(r.row).substr(0, r.text.size()), r.attributes) << screen << ": " << r.text;
    }
}

const FixedRow INCORRECT_COMMAND = {24, "Incorrect Command Character Entered.  Press ESC :", std::string(49, 'B')};

TEST(FixedLines, AreTheTextsTheScreensShow) {
    harness::TempFolder c;
    c.write("A.TXT", "a\r\n");
    c.write("B.TXT", "b\r\n");
    Session s;
    s.map_drive('C', c.path());
    s.start();
    ASSERT_FALSE(s.ended()) << s.crash_reason();
    expect_rows(s, "browser",
                {{0, "KZ : reName, Delete, Copy, View, Find, Read Dir, Help, Quit []",
                  "BBBBB..B.....B.......B.....B.....B.....B.........B.....B......"},
                 {24, "F1 First File  F2 Last File  F5 Quit", "BB.............BB............BB....."}});
    s.keys("x");
    expect_rows(s, "a browser key without a command", {INCORRECT_COMMAND});
    s.key(Key::Esc);
    s.key(Key::F5);
    expect_rows(s, "quit", {{0, "EXIT TO DOS :  Yes, No []", "BBBBBBBBBBBBBBBB....B...."}});
    s.keys("n");
    s.keys("d");
    expect_rows(s, "delete", {{0, "DELETE FILE :  Yes, No []", "BBBBBBBBBBBBBBBB....B...."}});
    s.keys("n");
    s.keys("cB.TXT\r");
    expect_rows(s, "copy onto a file",
                {{0, "Destination File Exists : Append, Replace, Help, Quit []",
                  "BBBBBBBBBBBBBBBBBBBBBBBBBBB.......B........B.....B......"}});
    s.keys("q");
    s.keys("v");
    expect_rows(s, "viewer",
                {{0, "VIEW FILE: + fwd, - bkwd, Line, Search, Put, Modify, Help, Quit []",
                  "BBBBBBBBBBBB......B.......B.....B.......B....B.......B.....B......"},
                 {24, "F1 Fwd Srch  F2 Bkwd Srch  F3 Sel Blk  F5 Quit        Line =     0  Col =     0",
                  "BB...........BB............BB..........BB....................BBBBB........BBBBB"}});
    s.keys("x");
    expect_rows(s, "a viewer key without a command", {INCORRECT_COMMAND});
}

// Where a terminal shows the screen, the quit question names kz, in the
// layout and brightness of the PC's; every other line is the PC's.
TEST(FixedLines, TheTerminalsQuitQuestion) {
    harness::TempFolder c;
    c.write("A.TXT", "a\r\n");
    Session s;
    s.map_drive('C', c.path());
    s.pc().set_shown_in_terminal(true);
    s.start();
    s.key(Key::F5);
    expect_rows(s, "quit", {{0, "EXIT KZ :  Yes, No []", "BBBBBBBBBBBB....B...."}});
    s.keys("n");
    expect_rows(s, "browser",
                {{0, "KZ : reName, Delete, Copy, View, Find, Read Dir, Help, Quit []",
                  "BBBBB..B.....B.......B.....B.....B.....B.........B.....B......"}});
}

// The refusal of a Replace that cannot be written beside the old file:
// every name of the scratch files' family is taken.
TEST(FixedLines, TheRefusalOfAReplaceThatCannotBeWrittenSafely) {
    harness::TempFolder c;
    c.write("A.TXT", "a\r\n");
    c.write("B.TXT", "b\r\n");
    for (char digit = '0'; digit <= '9'; digit++) c.write(std::string("#$&000") + digit + ".TM", "taken");
    Session s;
    s.map_drive('C', c.path());
    s.start();
    s.keys("fA.TXT\r");
    s.keys("cB.TXT\r");
    s.keys("r");
    expect_rows(s, "a Replace refused", {{24, "No Room to Replace Safely - Not Replaced.  Press ESC :", std::string(54, 'B')}});
    s.key(Key::Esc);
    EXPECT_EQ(c.read("B.TXT"), "b\r\n");
}

}  // namespace
