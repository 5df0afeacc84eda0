// The viewer behind V: what it shows, every key of its loop, the numeric
// commands and their refusals, Modify, and the browser's screen afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/viewer_lines.h"

using harness::Key;
using harness::Rows;
using harness::Session;
using viewer_lines::COMMAND_LINE;
using viewer_lines::indicator;
using viewer_lines::KEYS_LINE;
using viewer_lines::numbered;

namespace {

const char MODIFY_LINE[] = "MODIFY Horizontal, Vertical Scroll, Quit []";

class Viewer : public ::testing::Test {
protected:
    // kz on drive C holding the files, viewing the one named.
    void view(const std::string& name) {
        s.map_drive('C', c.path());
        s.start();
        // f with the name moves the browser's selection to the file, and v then opens the selected
        // one.
        s.keys("f" + name + "\r");
        s.keys("v");
    }

    // Window row r (screen row 1 + r) showing "line n".
    void expect_top(int n, const char* why = "") {
        // Holds only for files of numbered lines with the columns unshifted, and for a top line
        // that exists: at the end mark row 1 has no number.
        EXPECT_EQ(s.row(1), "line " + std::to_string(n)) << why;
        EXPECT_EQ(s.row(24), indicator(n, 0)) << why;
    }

    // Types a number at the prompt the key brings.
    void enter(const std::string& command, const std::string& number) {
        s.keys(command);
        s.keys(number + "\r");
    }

    harness::TempFolder c;
    Session s;
};

TEST_F(Viewer, VShowsTheFileAndQGivesTheBrowserBack) {
    c.write("A.TXT", "first\r\n\tsecond\r\n");
    c.write("B.TXT", numbered(30));
    view("B.TXT");
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(s.attributes(0).substr(0, 13), "BBBBBBBBBBBB.");
    EXPECT_EQ(s.row(24), indicator(0, 0));
    EXPECT_EQ(s.rows(1, 3), (Rows{"line 0", "line 1", "line 2"}));
    EXPECT_EQ(s.row(23), "line 22");
    EXPECT_EQ(s.cursor_row(), 0);
    EXPECT_EQ(s.cursor_column(), 66);
    s.keys("q");
    EXPECT_EQ(s.row(2), "     NAME     EXT       SIZE           LAST UPDATE");
    EXPECT_EQ(s.row(24), browser_lines::KEYS_LINE);
    EXPECT_EQ(s.row(4).substr(0, 17), "     B        TXT");
    EXPECT_EQ(s.attribute_at(4, 5), 0x0F) << "B.TXT still selected";
    EXPECT_EQ(s.row(3).substr(0, 17), "     A        TXT");
    EXPECT_EQ(s.attribute_at(3, 5), 0x07);
    EXPECT_EQ(s.row(0).substr(0, 8), "KZ : reN");
    s.keys("f\rv");
    EXPECT_EQ(s.rows(1, 3), (Rows{"first", "        second", "**EOF**"}));
    s.key(Key::F5);
    EXPECT_EQ(s.row(3).substr(0, 17), "     A        TXT");
    s.keys("q");
    EXPECT_TRUE(s.ended());
}

TEST_F(Viewer, MovesAndTheIndicator) {
    c.write("T.TXT", numbered(100));
    view("T.TXT");
    s.key(Key::Down);
    expect_top(1);
    s.key(Key::PgDn);
    // A page is 23 lines, the full height of the window: 1 + 23 = 24, and PgUp takes the same 23
    // off again.
    expect_top(24);
    s.key(Key::Up);
    expect_top(23);
    s.key(Key::PgUp);
    expect_top(0);
    s.key(Key::End);
    expect_top(78);
    EXPECT_EQ(s.row(22), "line 99");
    EXPECT_EQ(s.row(23), "**EOF**");
    s.key(Key::Home);
    expect_top(0);
    s.key(Key::Right);
    EXPECT_EQ(s.row(24), indicator(0, 40));
    EXPECT_EQ(s.row(1), "");
    s.key(Key::Right);
    EXPECT_EQ(s.row(24), indicator(0, 80));
    // Two steps of 40 lead from column 80 to 0, and the third has no effect.
    s.key(Key::Left, 3);
    EXPECT_EQ(s.row(24), indicator(0, 0));
    s.key(Key::Enter);
    EXPECT_EQ(s.row(24), indicator(0, 0));
}

TEST_F(Viewer, EndOnAShortFileStaysAtLineZero) {
    c.write("T.TXT", numbered(10));
    view("T.TXT");
    // 10 - 22 would be negative, so the top line is held at 0.
    s.key(Key::End);
    expect_top(0);
    EXPECT_EQ(s.row(11), "**EOF**");
}

TEST_F(Viewer, DisplacementsAndTheirRefusals) {
    c.write("T.TXT", numbered(100));
    view("T.TXT");
    enter("+", "12X");
    expect_top(12);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    enter("-", "5");
    expect_top(7);
    for (const char* refused : {"0", "X", "-3", "2147483648", ""}) {
        enter("+", refused);
        EXPECT_EQ(s.row(24), "Incorrect Parameter.  Press ESC :") << refused;
        s.key(Key::Esc);
        expect_top(7);
        EXPECT_EQ(s.row(0), COMMAND_LINE);
    }
    enter("-", "0");
    EXPECT_EQ(s.row(24), "Incorrect Parameter.  Press ESC :");
    s.key(Key::Esc);
    enter("+", "83");
    expect_top(90);
    enter("+", "50");
    expect_top(78, "more than the lines left: where End puts it, also a move back");
    enter("-", "500");
    expect_top(0);
    s.keys("+");
    EXPECT_EQ(s.row(0), "Enter Forward Displacement :");
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    expect_top(0);
}

TEST_F(Viewer, AbsoluteLineAsksAgainAfterARefusal) {
    c.write("T.TXT", numbered(100));
    view("T.TXT");
    enter("l", "40");
    expect_top(40);
    enter("L", "0");
    EXPECT_EQ(s.row(24), "Incorrect Parameter.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(0), "Absolute Line Number :");
    // No new L is typed: unlike the displacements, this prompt comes back after a refusal.
    s.keys("1000\r");
    expect_top(78, "past the end acts as End");
    s.key(Key::Home);
    // Lines count from 0, so 100 is one past the last line, 99. It is still accepted, and only the
    // end mark is left to show.
    enter("L", "100");
    EXPECT_EQ(s.row(1), "**EOF**") << "the line just past the last";
    EXPECT_EQ(s.row(24), indicator(100, 0));
    s.keys("L");
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
}

TEST_F(Viewer, ModifyChangesTheSteps) {
    c.write("T.TXT", numbered(100));
    view("T.TXT");
    s.keys("m");
    EXPECT_EQ(s.row(0), std::string(MODIFY_LINE) + "          Vert. =  23  Horiz. =  40");
    EXPECT_EQ(s.cursor_column(), 43);
    // Esc is no way out of the modify line: the first one is refused like any wrong key, and the
    // second only dismisses that message.
    s.key(Key::Esc);
    EXPECT_EQ(s.row(24), "Incorrect Command Character Entered.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(0).substr(0, 43), MODIFY_LINE) << "the modify line waits for the next key";
    s.keys("v5\r");
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    s.key(Key::PgDn);
    expect_top(5);
    s.keys("M");
    EXPECT_EQ(s.row(0), std::string(MODIFY_LINE) + "          Vert. =   5  Horiz. =  40");
    s.keys("h0\r");
    EXPECT_EQ(s.row(24), "Incorrect Parameter.  Press ESC :");
    s.key(Key::Esc);
    s.keys("mh999\r");
    s.key(Key::Right);
    EXPECT_EQ(s.row(24), indicator(5, 999));
    s.key(Key::Right, 40);
    // 999 times 41 would be 40959. The offset stops at 32687, which is 32767 - 80, so adding the
    // 80 columns of the screen still fits a signed 16-bit number.
    EXPECT_EQ(s.row(24), indicator(5, 32687)) << "the column offset stops before its sums overflow";
    // 33 steps of 999 already cover 32687, so the remaining ones are held at column 0.
    s.key(Key::Left, 40);
    expect_top(5);
    s.keys("mq");
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    s.keys("m");
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    s.keys("q");
    s.keys("v");
    s.key(Key::PgDn);
    expect_top(23, "the next viewing starts with the steps at 23 and 40");
}

TEST_F(Viewer, KeysWithoutAMeaningAreRefused) {
    c.write("T.TXT", numbered(50));
    view("T.TXT");
    s.keys("x");
    EXPECT_EQ(s.row(24), "Incorrect Command Character Entered.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(24), indicator(0, 0));
    s.key(Key::F4);
    EXPECT_EQ(s.row(24), "Incorrect Command Character Entered.  Press ESC :");
    s.key(Key::Esc);
    // F1, F2, F3, S and P belong to the search and the block
    // (search_test.cpp, block_test.cpp): F1 has no key to look for yet.
    s.key(Key::F1);
    // F1 is a known command, so its message speaks of the missing key and not of a wrong
    // character.
    EXPECT_EQ(s.row(24), "No Search Key.  Press ESC :");
    s.key(Key::Esc);
    expect_top(0);
}

TEST_F(Viewer, HelpShowsTheViewerSectionAndGivesTheScreenBack) {
    c.write("T.TXT", numbered(40));
    // The viewer's text is the part behind the third #. The percent signs are not shown, and the
    // lines appear indented by five blanks.
    c.write("ZADIVI.HLP", "%browser%\r\n#\r\n#%destination%\r\n#%THE VIEWER%\r\nUp%  one line%\r\n");
    view("T.TXT");
    s.key(Key::PgDn);
    Rows before = s.rows(0, 24);
    s.keys("h");
    EXPECT_EQ(s.rows(0, 1), (Rows{"     THE VIEWER", "     Up  one line"}));
    s.key(Key::Esc);
    EXPECT_EQ(s.rows(0, 24), before);
    s.key(Key::Down);
    expect_top(24);
}

TEST_F(Viewer, AFileThatIsGoneIsReported) {
    c.write("GONE.TXT", "text\r\n");
    view("GONE.TXT");
    s.keys("q");
    std::remove(c.file("GONE.TXT").c_str());
    s.keys("v");
    EXPECT_EQ(s.row(24), "File Does not Exist.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(24), browser_lines::KEYS_LINE);
    EXPECT_EQ(s.row(3).substr(0, 17), "     GONE     TXT");
}

// An entry under a device's name (another system can leave "CON.TXT" on a
// disk) is no file that DOS can open: DOS gives the device, and reading CON
// would take the user's keys as the text.
TEST_F(Viewer, AnEntryUnderADevicesNameIsNoFile) {
    c.write("A.TXT", "a\r\n");
    c.write("con.txt", "console\r\n");
    c.write("nul", "nothing\r\n");
    view("A.TXT");
    s.keys("q");
    EXPECT_EQ(s.row(4).substr(0, 17), "     CON      TXT");
    EXPECT_EQ(s.row(5).substr(0, 8), "     NUL");
    for (const char* listed : {"CON.TXT", "NUL"}) {
        s.key(Key::Down);
        s.keys("v");
        EXPECT_EQ(s.row(24), "File Does not Exist.  Press ESC :") << listed;
        s.key(Key::Esc);
        EXPECT_EQ(s.row(24), browser_lines::KEYS_LINE) << listed;
    }
}

// A file of more lines than a 16-bit count holds opens with its first
// screen, and End, L and a search reach its last lines.
TEST_F(Viewer, AFileOfManyLinesIsShownToItsLastLine) {
    std::string text;
    for (int i = 0; i < 100000; i++) {
        char row[64];
        std::snprintf(row, sizeof row, "%06d %051d\r\n", i, 0);
        text += row;
    }
    c.write("BIG.TXT", text);
    view("BIG.TXT");
    EXPECT_EQ(s.row(24), indicator(0, 0)) << "no message";
    EXPECT_EQ(s.row(1).substr(0, 6), "000000");
    s.key(Key::End);
    EXPECT_EQ(s.row(22).substr(0, 6), "099999");
    EXPECT_EQ(s.row(23), "**EOF**");
    EXPECT_EQ(s.row(24), indicator(99978, 0));
    s.key(Key::PgDn);
    EXPECT_EQ(s.row(24), indicator(99978, 0)) << "the end is in the window";
    enter("l", "54321");
    EXPECT_EQ(s.row(1).substr(0, 6), "054321");
    s.key(Key::Up);
    EXPECT_EQ(s.row(1).substr(0, 6), "054320");
    s.key(Key::Home);
    EXPECT_EQ(s.row(1).substr(0, 6), "000000");
    s.keys("q");
    s.keys("q");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.console(), "");
}

// End on a large file shows its last page from the file's last blocks
// while the count runs on: the page, the indicator and the moves after it
// are those of the whole count, also where a 1Ah ends the text before the
// last blocks or the last lines are empty or lack their line feed.
TEST_F(Viewer, EndOnALargeFileShowsTheLastPageAsTheCountHasIt) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;  // as shown, every line of the text
    };
    std::vector<std::string> numbers;
    for (int i = 0; i < 40000; i++) numbers.push_back("line " + std::to_string(i));
    auto first = [&](int n) { return std::vector<std::string>(numbers.begin(), numbers.begin() + n); };
    auto with = [&](std::vector<std::string> lines, std::vector<std::string> more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    const Case cases[] = {
        {"the last line ends with its line feed", numbered(40000), first(40000)},
        {"the last line without its line feed", numbered(40000) + "last", with(first(40000), {"last"})},
        {"empty lines at the end", numbered(40000) + "\r\n\n", with(first(40000), {"", ""})},
        {"a 1Ah ends the text far before the end", numbered(20000) + "\x1a" + numbered(20000, 20000), first(20000)},
    };
    for (const Case& k : cases) {
        harness::TempFolder folder;
        folder.write("BIG.TXT", k.text);
        Session v;
        v.map_drive('C', folder.path());
        v.start();
        v.keys("fBIG.TXT\r");
        v.keys("v");
        v.key(Key::End);
        auto top = static_cast<int>(k.lines.size()) - 22;
        for (int r = 0; r < 22; r++) EXPECT_EQ(v.row(1 + r), k.lines[top + r]) << k.what << ", row " << 1 + r;
        EXPECT_EQ(v.row(23), "**EOF**") << k.what;
        EXPECT_EQ(v.row(24), indicator(top, 0)) << k.what;
        v.key(Key::Up);
        EXPECT_EQ(v.row(24), indicator(top - 1, 0)) << k.what;
        EXPECT_EQ(v.row(1), k.lines[top - 1]) << k.what;
        v.keys("qq");
    }
}

// The indicator widens to the left once the line number has six digits.
TEST_F(Viewer, TheIndicatorWidensPastFiveDigits) {
    std::string text;
    for (int i = 0; i < 123500; i++) text += "\n";
    c.write("BIG.TXT", text);
    view("BIG.TXT");
    enter("l", "99999");
    EXPECT_EQ(s.row(24), indicator(99999, 0));
    s.key(Key::Down);
    EXPECT_EQ(s.row(24), "F1 Fwd Srch  F2 Bkwd Srch  F3 Sel Blk  F5 Quit       Line = 100000  Col =     0");
    s.key(Key::Up);
    EXPECT_EQ(s.row(24), indicator(99999, 0)) << "the wider number's column is blank again";
}

// A search walks every line of the file; F5 stops a long one, and then it
// does not say the key is missing from the file.
TEST_F(Viewer, ASearchReachesEveryLineAndF5StopsIt) {
    std::string text;
    for (int i = 0; i < 100000; i++) text += "row " + std::to_string(i) + "\r\n";
    c.write("BIG.TXT", text);
    view("BIG.TXT");
    s.keys("s");
    s.keys("row 99999\r");
    EXPECT_EQ(s.row(1), "row 99999");
    s.keys("s");
    s.keys("row 5\r");
    EXPECT_EQ(s.row(24), "Search key not found.  Press ESC :") << "forward from the last line";
    s.key(Key::Esc);
    s.key(Key::F2);
    EXPECT_EQ(s.row(1), "row 59999") << "backward the nearest above";
    s.key(Key::Home);
    s.keys("s");
    s.type("no such row\r");
    s.press(Key::F5);
    s.run();
    EXPECT_EQ(s.row(24), "Search key not found - Rest of File not Searched.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(1), "row 0") << "the window stays";
}

// A file larger than the text buffer is read again as it is shown. Renamed
// away while it is viewed (a log's rotation), it is still the file shown;
// written by another program, the viewer says so once and shows no rows that
// the index and the file's new bytes disagree on.
TEST_F(Viewer, AViewedFileKeepsItsBytesWhenRenamedAndSaysOnceWhenWritten) {
    std::string text;
    for (int i = 0; i < 6000; i++) text += "entry " + std::to_string(i) + " of the log\r\n";
    c.write("LOG.TXT", text);
    view("LOG.TXT");
    ASSERT_EQ(s.row(1), "entry 0 of the log");
    std::filesystem::rename(c.file("LOG.TXT"), c.file("log.1"));
    // A viewer that opened the file again by its name would now show this text.
    c.write("LOG.TXT", "a new log\r\n");
    s.key(Key::End);
    EXPECT_EQ(s.row(22), "entry 5999 of the log");
    s.key(Key::Home);
    EXPECT_EQ(s.row(1), "entry 0 of the log");
    EXPECT_EQ(s.row(24), indicator(0, 0)) << "no message";

    // The pause is in real time, so the write below comes at least 20 milliseconds after the
    // earlier ones on the host's clock, which the session's virtual ticks do not move.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The length stays the same, so the size of the file does not give the change away.
    c.write("log.1", std::string(text.size(), '#'));
    s.key(Key::End);
    EXPECT_EQ(s.row(24), "File Changed Since it was Opened - View it Again.  Press ESC :");
    s.key(Key::Esc);
    for (int r = 1; r <= 22; r++) EXPECT_EQ(s.row(r).find('#'), std::string::npos) << r;
    s.key(Key::Home);
    s.key(Key::End);
    // 6000 - 22 = 5978. The second End reads the changed file again, yet row 24 shows the position
    // instead of the message.
    EXPECT_EQ(s.row(24), indicator(5978, 0)) << "said once";
    s.keys("q");
    s.keys("v");
    EXPECT_EQ(s.row(1), "a new log") << "viewed again, the file under the name now";
}

}  // namespace
