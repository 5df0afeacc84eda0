// kz on screens of other heights: every screen takes the rows the machine
// gives (the list and the viewer's window every row between the header and
// the status row), and when the rows change while kz waits for a key, the
// screen is laid out anew at once with nothing lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/listed_files.h"
#include "tests/sessions/viewer_lines.h"

namespace {

using harness::Key;
using harness::Session;
using viewer_lines::indicator;

const char HELP_PROMPT[] = "               Press ESC when you are done with the Help Screen";

std::string file_name(int n) {
    std::string digits = std::to_string(n);
    return "F" + std::string(3 - digits.size(), '0') + digits + ".TXT";
}

std::string help_file() {
    std::ifstream in(std::string(KZ_DATA_DIR) + "/zadivi.hlp", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// F001.TXT to F100.TXT, LINES.TXT (200 numbered lines) and the help file,
// listed in that order.
class ScreenRows : public ::testing::Test {
protected:
    ScreenRows() {
        for (int i = 1; i <= 100; i++) c.write(file_name(i), "file\r\n");
        c.write("LINES.TXT", viewer_lines::numbered(200));
        c.write("ZADIVI.HLP", help_file());
        s.map_drive('C', c.path());
    }
    void start(int rows) {
        s.pc().set_screen_rows(rows);
        s.start();
    }
    // The screen is given other rows while kz waits; kz takes them when it runs.
    void resize(int rows) {
        s.pc().set_screen_rows(rows);
        s.run();
    }
    void view_lines() {
        s.key(Key::F2);
        s.key(Key::Up);
        s.keys("v");
    }
    // The list row that is bright, or -1.
    int bright_row(int rows) const {
        for (int r = 3; r < rows - 1; r++) {
            if (s.attributes(r).find('B') != std::string::npos) return r;
        }
        return -1;
    }

    harness::TempFolder c;
    Session s;
};

class EveryScreen : public ScreenRows, public ::testing::WithParamInterface<int> {};

// With R rows: the list on rows 3 to R - 2, pages of R - 4 files; the viewer's
// window on rows 1 to R - 2, End showing the last R - 3 lines and "**EOF**";
// the match of a search on the window's first row; help's prompt on the last
// row; the exit question on the first.
TEST_P(EveryScreen, TakesEveryRow) {
    const int rows = GetParam();
    const int list_rows = rows - 4;
    start(rows);
    EXPECT_EQ(sessions::listed(s, 0), "F001.TXT");
    EXPECT_EQ(sessions::listed(s, list_rows - 1), file_name(list_rows));
    EXPECT_EQ(s.row(rows - 1), browser_lines::KEYS_LINE);
    EXPECT_EQ(bright_row(rows), 3);

    s.key(Key::PgDn);
    EXPECT_EQ(sessions::listed(s, 0), file_name(list_rows + 1));
    EXPECT_EQ(bright_row(rows), 3);
    s.key(Key::PgUp);

    view_lines();
    EXPECT_EQ(s.row(1), "line 0");
    EXPECT_EQ(s.row(rows - 2), "line " + std::to_string(rows - 3));
    EXPECT_EQ(s.row(rows - 1), indicator(0));
    s.key(Key::End);
    EXPECT_EQ(s.row(rows - 3), "line 199");
    EXPECT_EQ(s.row(rows - 2), "**EOF**");
    EXPECT_EQ(s.row(rows - 1), indicator(200 - (rows - 3)));
    s.key(Key::PgDn);
    EXPECT_EQ(s.row(rows - 1), indicator(200 - (rows - 3))) << "a page past the end is refused";

    s.key(Key::Home);
    s.keys("sline 150\r");
    s.key(Key::Enter);
    EXPECT_EQ(s.row(1), "line 150");
    EXPECT_EQ(s.row(rows - 1), indicator(150));
    s.keys("q");

    s.keys("h");
    EXPECT_NE(s.row(1).find("THE DIRECTORY BROWSER"), std::string::npos);
    EXPECT_EQ(s.row(rows - 1), HELP_PROMPT);
    s.key(Key::Esc);
    EXPECT_EQ(s.row(rows - 1), browser_lines::KEYS_LINE);

    s.key(Key::F5);
    EXPECT_EQ(s.row(0), browser_lines::QUIT_QUESTION);
    s.keys("y");
    EXPECT_TRUE(s.ended());
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryScreen, ::testing::Values(24, 25, 43, 50, 60));

// Rows the machine cannot mean are taken as 25.
TEST_F(ScreenRows, TooFewRowsAreTakenAsTwentyFive) {
    start(20);
    EXPECT_EQ(s.row(24), browser_lines::KEYS_LINE);
    EXPECT_EQ(sessions::listed(s, 20), "F021.TXT");
}

// The selection stays on its file: on the window's last row when its own row
// is gone.
TEST_F(ScreenRows, TheListFollowsAResize) {
    start(25);
    s.key(Key::Down, 20);
    ASSERT_EQ(bright_row(25), 23);
    resize(24);
    EXPECT_EQ(s.row(23), browser_lines::KEYS_LINE);
    EXPECT_EQ(bright_row(24), 22);
    EXPECT_EQ(sessions::listed(s, 19), "F021.TXT");
    EXPECT_EQ(sessions::listed(s, 0), "F002.TXT");
    EXPECT_EQ(s.cursor_row(), 22);
    resize(50);
    EXPECT_EQ(s.row(49), browser_lines::KEYS_LINE);
    EXPECT_EQ(sessions::listed(s, 45), "F047.TXT");
    EXPECT_EQ(bright_row(50), 22);
    s.key(Key::Down);
    EXPECT_EQ(bright_row(50), 23);
    EXPECT_EQ(sessions::listed(s, 20), "F022.TXT");
}

// The top line, the column and the marked block stay; the window and the
// page step follow the rows, a page step set with Modify does not.
TEST_F(ScreenRows, TheViewerFollowsAResize) {
    start(25);
    view_lines();
    s.key(Key::Down, 5);
    s.key(Key::F3);
    s.key(Key::Down, 2);
    s.key(Key::F3);
    ASSERT_EQ(s.row(24), indicator(5));
    resize(40);
    EXPECT_EQ(s.row(0), viewer_lines::COMMAND_LINE);
    EXPECT_EQ(s.row(1), "line 5");
    EXPECT_EQ(s.attributes(3).substr(0, 6), "BBBBBB") << "the block stays bright";
    EXPECT_EQ(s.attributes(4).substr(0, 6), "......");
    EXPECT_EQ(s.row(38), "line 42");
    EXPECT_EQ(s.row(39), indicator(5));
    s.key(Key::Right);
    resize(43);
    EXPECT_EQ(s.row(42), indicator(5, 40));
    s.key(Key::Left);
    s.key(Key::PgDn);
    EXPECT_EQ(s.row(42), indicator(5 + 41));
    resize(24);
    EXPECT_EQ(s.row(22), "line 67");
    EXPECT_EQ(s.row(23), indicator(46));
    s.key(Key::PgDn);
    EXPECT_EQ(s.row(23), indicator(46 + 22));
    s.keys("mv5\r");
    resize(30);
    s.key(Key::PgDn);
    EXPECT_EQ(s.row(29), indicator(68 + 5));
    s.keys("q");
    EXPECT_EQ(s.row(29), browser_lines::KEYS_LINE);
    EXPECT_EQ(sessions::listed(s, 19), "LINES.TXT");
    EXPECT_EQ(bright_row(30), 3 + 19);
}

// Help shows its section anew; after Esc the screens below draw themselves
// for the rows there are now, since the saved page has the old ones.
TEST_F(ScreenRows, HelpFollowsAResize) {
    start(25);
    view_lines();
    s.keys("h");
    resize(30);
    EXPECT_NE(s.row(1).find("THE FILE VIEWER"), std::string::npos);
    EXPECT_EQ(s.row(29), HELP_PROMPT);
    EXPECT_EQ(s.row(24), "");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(0), viewer_lines::COMMAND_LINE);
    EXPECT_EQ(s.row(28), "line 27");
    EXPECT_EQ(s.row(29), indicator(0));
    EXPECT_EQ(s.cursor_row(), 0);
    EXPECT_EQ(s.cursor_column(), 66);
}

// The viewer of a large file leaves help the room that a page of 25 rows
// needs; on a taller screen help shows all the same, and the viewer draws
// itself again when it ends.
class TallHelp : public ::testing::TestWithParam<int> {};

TEST_P(TallHelp, HelpOverTheViewerOfALargeFile) {
    const int rows = GetParam();
    harness::TempFolder c;
    std::string text;
    for (int i = 0; i < 60000; i++) text += std::to_string(i) + "\n";
    c.write("BIG.TXT", text);
    c.write("ZADIVI.HLP", help_file());
    Session s;
    s.map_drive('C', c.path());
    s.pc().set_screen_rows(rows);
    s.start();
    s.keys("v");
    s.key(Key::End);
    s.key(Key::Home);
    s.key(Key::Down, 3);
    s.keys("h");
    EXPECT_NE(s.row(1).find("THE FILE VIEWER"), std::string::npos);
    EXPECT_EQ(s.row(rows - 1), HELP_PROMPT);
    s.key(Key::Esc);
    EXPECT_EQ(s.row(0), viewer_lines::COMMAND_LINE);
    EXPECT_EQ(s.row(1), "3");
    EXPECT_EQ(s.row(rows - 2), std::to_string(rows));
    EXPECT_EQ(s.row(rows - 1), indicator(3));
}

INSTANTIATE_TEST_SUITE_P(Rows, TallHelp, ::testing::Values(25, 43, 50, 100));

// A section longer than the screen's rows is moved through with the cursor
// keys; on a screen it fits, the keys do nothing.
TEST_F(ScreenRows, HelpLongerThanTheScreenScrolls) {
    std::string text;
    for (int i = 0; i < 30; i++) text += "%line " + std::to_string(i) + "%\r\n";
    c.write("ZADIVI.HLP", text);
    start(24);
    s.keys("h");
    EXPECT_EQ(s.row(22), "     line 22");
    EXPECT_EQ(s.row(23), std::string(HELP_PROMPT) + "     PgUp PgDn");
    s.key(Key::Down);
    EXPECT_EQ(s.row(0), "     line 1");
    s.key(Key::PgDn);
    EXPECT_EQ(s.row(0), "     line 7");
    EXPECT_EQ(s.row(22), "     line 29");
    s.key(Key::Up);
    EXPECT_EQ(s.row(0), "     line 6");
    resize(40);
    EXPECT_EQ(s.row(0), "     line 0") << "a section that fits is shown from its start";
    EXPECT_EQ(s.row(29), "     line 29");
    EXPECT_EQ(s.row(39), HELP_PROMPT);
    s.key(Key::Down);
    EXPECT_EQ(s.row(0), "     line 0");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(39), browser_lines::KEYS_LINE);
}

// A prompt keeps its text and its cursor; a message and a question stand
// again on their rows.
TEST_F(ScreenRows, PromptsMessagesAndQuestionsFollowAResize) {
    start(25);
    s.keys("fF05");
    resize(43);
    EXPECT_EQ(s.row(0), "Filename to Search for : F05");
    EXPECT_EQ(s.cursor_row(), 0);
    EXPECT_EQ(s.cursor_column(), 28);
    EXPECT_EQ(s.row(42), browser_lines::KEYS_LINE);
    EXPECT_EQ(s.character_at(3, 1), 'F') << "the echoed letter beside the selection";
    s.keys("0\r");
    EXPECT_EQ(sessions::listed(s, 0), "F050.TXT");

    s.keys("x");
    resize(24);
    EXPECT_EQ(s.row(23), "Incorrect Command Character Entered.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(23), browser_lines::KEYS_LINE);
    EXPECT_EQ(s.cursor_row(), 3);
    EXPECT_EQ(s.cursor_column(), 1);

    s.keys("cF051.TXT\r");
    ASSERT_EQ(s.row(0), harness::DESTINATION_QUESTION);
    resize(30);
    EXPECT_EQ(s.row(0), harness::DESTINATION_QUESTION);
    EXPECT_EQ(s.row(29), browser_lines::KEYS_LINE);
    s.keys("h");
    resize(24);
    EXPECT_EQ(s.row(23), HELP_PROMPT);
    s.key(Key::Esc);
    EXPECT_EQ(s.row(0), harness::DESTINATION_QUESTION);
    EXPECT_EQ(s.row(23), browser_lines::KEYS_LINE);
    EXPECT_EQ(sessions::listed(s, 19), "F069.TXT");
    s.keys("q");

    s.key(Key::F5);
    resize(50);
    EXPECT_EQ(s.row(0), browser_lines::QUIT_QUESTION);
    EXPECT_EQ(s.row(49), browser_lines::KEYS_LINE);
    s.keys("y");
    EXPECT_TRUE(s.ended());
}

// A message that a table's read shows stands over that table: laid out anew
// while it waits, the list is the one just read, never the entries of the
// table that F5 gave back. Here drive C grew past a table's files while D
// was shown, and D's copy onto C made C's table stale.
TEST(ScreenRowsTables, AMessageOfATableReadFollowsAResize) {
    harness::TempFolder c, d;
    for (int i = 1; i <= 10; i++) c.write(file_name(i), "c");
    for (int i = 1; i <= 40; i++) d.write("D" + file_name(i), "d");
    Session s;
    s.map_drive('C', c.path());
    s.map_drive('D', d.path());
    s.pc().set_extended_memory(0);
    s.pc().hold_memory(0x100 + 0x1000);  // no memory beyond kz's data segment
    s.start();
    s.keys("r");
    s.keys("D\r");
    for (int i = 11; i <= 999; i++) c.write(file_name(i), "c");
    for (int i = 1000; i <= 1800; i++) c.write("G" + std::to_string(i) + ".TXT", "c");
    s.keys("c");
    s.keys("C:A.TXT\r");
    s.key(Key::F5);
    const std::string message = s.row(24);
    ASSERT_EQ(message.substr(0, 20), "Not Enough Memory - ") << "more files than memory holds";
    s.pc().set_screen_rows(40);
    s.run();
    ASSERT_FALSE(s.ended()) << s.crash_reason();
    EXPECT_EQ(s.row(39), message);
    EXPECT_EQ(sessions::listed(s, 0), "A.TXT");
    EXPECT_EQ(sessions::listed(s, 35), "F035.TXT");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(39), browser_lines::KEYS_LINE);
    EXPECT_EQ(sessions::listed(s, 1), "F001.TXT");
}

// The modify line and its step display stand again on the command row.
TEST_F(ScreenRows, TheModifyLineFollowsAResize) {
    start(25);
    view_lines();
    s.keys("m");
    resize(30);
    EXPECT_EQ(s.row(0), "MODIFY Horizontal, Vertical Scroll, Quit []          Vert. =  28  Horiz. =  40");
    EXPECT_EQ(s.cursor_column(), 43);
    s.keys("q");
    EXPECT_EQ(s.row(0), viewer_lines::COMMAND_LINE);
}

// The first demonstration on 24 rows, the screen growing to 40 in the
// middle of its pass: it searches, puts and copies as on 25 rows.
TEST(ScreenRowsTour, TheDemonstrationOnTwentyFourRowsAndResized) {
    namespace fs = std::filesystem;
    harness::TempFolder c, b;
    for (const auto& [from, to] : {std::pair{"/demo", &c}, std::pair{"/demo-b", &b}}) {
        for (const auto& e : fs::directory_iterator(std::string(KZ_DATA_DIR) + from)) {
            fs::copy_file(e.path(), to->file(e.path().filename().string()));
        }
    }
    Session s;
    s.map_drive('C', c.path());
    s.map_drive('B', b.path());
    s.pc().set_environment("KZDEMO", "1");
    s.pc().set_screen_rows(24);
    s.start();
    bool found = false;
    // Up to the pass's last change of the disk, the delete of FILE1.TST:
    // between two passes the tour takes the files it made away again.
    auto pass_done = [&] { return c.exists("FILE4.TST") && !c.exists("FILE1.TST"); };
    for (uint32_t t = 0; t < 6000 && !s.ended() && !pass_done(); t += 10) {
        if (t == 2000) s.pc().set_screen_rows(40);
        s.run_ticks(10);
        int status = t < 2000 ? 23 : 39;
        if (s.row(status) == "+SEARCH: office") found = true;
    }
    ASSERT_FALSE(s.ended());
    EXPECT_TRUE(found);
    // F3 on line 18 (the match), twelve times Down, F3: lines 18 to 30.
    std::string letter = c.read("LETTER.TXT"), office;
    size_t at = 0;
    for (int line = 0; line <= 30; line++) {
        size_t end = letter.find('\n', at) + 1;
        if (line >= 18) office += letter.substr(at, end - at);
        at = end;
    }
    office += "\x1a";
    EXPECT_EQ(c.read("OFFICE"), office);
    for (const char* copy : {"FILE2.TST", "FILE3.TST", "FILE4.TST"}) EXPECT_EQ(c.read(copy), office) << copy;
    EXPECT_FALSE(c.exists("FILE1.TST"));
}

}  // namespace
