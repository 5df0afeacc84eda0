// kz as the terminal shows it (the emulated PC told that a terminal shows
// its screen): the selection is a bar of reverse video across its row,
// where the PC shows bright text; every other cell is as on the PC.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Key;
using harness::Session;

namespace {

// The attributes of a list row: the bar runs from the marks (column 2) to
// the column before the last; the rest of the row is plain.
std::string bar_row(int columns = 80) { return ".." + std::string(columns - 3, 'R') + "."; }
std::string plain_row(int columns = 80) { return std::string(columns, '.'); }

class TerminalHome : public ::testing::Test {
protected:
    void start(int columns = 80) {
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) c.write(name, "text\r\n");
        c.write("a long name.text", "long\r\n");
        s.map_drive('C', c.path());
        s.pc().set_shown_in_terminal(true);
        s.pc().set_screen_columns(columns);
        s.start();
    }

    harness::TempFolder c;
    Session s;
};

TEST_F(TerminalHome, TheSelectionIsABarThatMovesWholeAndLeavesNothing) {
    start();
    EXPECT_EQ(s.attributes(3), bar_row());
    EXPECT_EQ(s.row(3).substr(0, 17), "     A        TXT") << "the text as on the PC";
    for (int r = 4; r <= 6; r++) EXPECT_EQ(s.attributes(r), plain_row()) << r;
    s.key(Key::Down);
    EXPECT_EQ(s.attributes(3), plain_row()) << "no piece of the bar stays behind";
    EXPECT_EQ(s.attributes(4), bar_row());
    s.key(Key::F2);
    EXPECT_EQ(s.attributes(6), bar_row());
    s.keys("dy");  // the last file goes: the bar comes to the one above
    EXPECT_EQ(s.attributes(5), bar_row());
    EXPECT_EQ(s.attributes(6), plain_row()) << "the gap is blank";
    s.keys("f");
    EXPECT_EQ(s.character_at(5, 1), 'F') << "the echoed letter stands left of the bar";
    EXPECT_EQ(s.attribute_at(5, 1), 0x0F);
    s.key(Key::F5);
    EXPECT_EQ(s.attributes(5), bar_row()) << "the command line back, the bar whole";
    s.key(Key::F5);
    s.keys("y");
    EXPECT_TRUE(s.ended());
}

TEST_F(TerminalHome, TheBarSpansAWideScreen) {
    start(132);
    EXPECT_EQ(s.attributes(3), bar_row(132));
    s.key(Key::Down, 3);
    EXPECT_EQ(s.attributes(3), plain_row(132));
    EXPECT_EQ(s.attributes(6), bar_row(132));
    EXPECT_EQ(s.row(4).substr(64), "a long name.text");
    s.key(Key::Up, 2);
    EXPECT_EQ(s.attributes(4), bar_row(132)) << "the long name inside the bar";
    s.keys("q");
    EXPECT_TRUE(s.ended());
}

// Enter on a file views it as V does, on a folder opens it; on an empty
// table it says so as V does.
TEST(EnterKey, ViewsAFileAndSaysSoWhenThereIsNone) {
    harness::TempFolder c;
    c.write("A.TXT", "first line\r\n");
    std::filesystem::create_directory(c.file("EMPTY"));
    Session s;
    s.map_drive('C', c.path());
    s.start();
    s.key(Key::Down);
    s.key(Key::Enter);
    EXPECT_EQ(s.row(1), "first line");
    EXPECT_EQ(s.row(0).substr(0, 10), "VIEW FILE:");
    s.keys("q");
    s.key(Key::Up);
    s.key(Key::Enter);
    EXPECT_EQ(s.row(1).substr(0, 17), "Drive = C:\\EMPTY ");
    s.key(Key::Down);
    s.key(Key::F5);
    s.key(Key::Enter);
    EXPECT_EQ(s.row(1).substr(0, 17), "Drive = C:\\EMPTY ") << "back in EMPTY, with its .. only";
    s.key(Key::Enter);
    EXPECT_EQ(s.row(1).substr(0, 10), "Drive = C ") << ".. goes up";
    s.keys("q");
    EXPECT_TRUE(s.ended());
}

}  // namespace
