// The long name of a selected entry whose short name was made up for it,
// shown on the column header's row; an entry that has its own name leaves
// the row as it always is. Its characters are the PC's: a character that
// code page 437 has as its byte, any other as "?". On a screen of 100
// columns or more every row shows its long name in a column of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Key;
using harness::Session;

namespace {

const std::string HEADER = "     NAME     EXT       SIZE           LAST UPDATE";

// The header row with a long name in its place from column 53.
std::string header_with(const std::string& long_name) { return HEADER + std::string(53 - HEADER.size(), ' ') + long_name; }

TEST(LongNames, TheSelectedEntrysLongNameStandsOnTheHeaderRow) {
    harness::TempFolder c;
    c.write("A.TXT", "upper\r\n");
    c.write("a.txt", "lower\r\n");  // wants A.TXT too, and gets A~1.TXT
    c.write("caf\xC3\xA9.txt", "utf-8\r\n");
    c.write("euro\xE2\x82\xAC.txt", "a character that code page 437 lacks\r\n");
    c.write("LETTER.TXT", "Dear Sir,\r\n");
    c.write("a very long file name indeed.markdown", "long\r\n");
    Session s;
    s.map_drive('C', c.path());
    s.start();
    ASSERT_EQ(s.row(3).substr(5, 12), "A        TXT") << s.row(3);
    EXPECT_EQ(s.row(2), HEADER) << "A.TXT has its own name";
    struct Step {
        const char* listed;     // the selected row's name and extension
        std::string header;
    };
    const Step steps[] = {
        {"AVERYL~1 MAR", header_with("a very long file name inde")},  // cut to the 26 columns there are
        {"A~1      TXT", header_with("a.txt")},
        {"CAF~1    TXT", header_with("caf\x82.txt")},
        {"EURO~1   TXT", header_with("euro?.txt")},
        {"LETTER   TXT", HEADER},
    };
    for (const Step& step : steps) {
        s.key(Key::Down);
        SCOPED_TRACE(step.listed);
        EXPECT_EQ(s.row(s.cursor_row()).substr(5, 12), step.listed);
        EXPECT_EQ(s.row(2), step.header);
    }
    s.key(Key::Up, 2);
    EXPECT_EQ(s.row(2), header_with("caf\x82.txt"));
    EXPECT_EQ(s.cursor_column(), 1) << "the cursor stays beside the selection";
    s.keys("q");
    EXPECT_TRUE(s.ended());
}

// From 100 columns on the header names the column and every row fills it;
// the header row no longer shows the selected entry's.
TEST(LongNames, AWideScreenGivesEveryRowItsLongName) {
    harness::TempFolder c;
    c.write("LETTER.TXT", "Dear Sir,\r\n");
    c.write("caf\xC3\xA9.txt", "utf-8\r\n");
    c.write("a very long file name indeed.markdown", "long\r\n");
    std::ifstream help(std::string(KZ_DATA_DIR) + "/zadivi.hlp", std::ios::binary);
    c.write("ZADIVI.HLP", std::string(std::istreambuf_iterator<char>(help), {}));
    for (int columns : {99, 100, 200}) {
        SCOPED_TRACE(columns);
        Session s;
        s.map_drive('C', c.path());
        s.pc().set_screen_columns(columns);
        s.start();
        if (columns < 100) {
            EXPECT_EQ(s.row(2), header_with("a very long file name inde"));
            EXPECT_EQ(s.row(3).size(), 55u) << "nothing right of the time";
            s.keys("q");
            continue;
        }
        EXPECT_EQ(s.row(2), HEADER + std::string(64 - HEADER.size(), ' ') + "LONG NAME");
        std::string room = std::string("a very long file name indeed.markdown").substr(0, columns - 65);
        EXPECT_EQ(s.row(3).substr(5, 12), "AVERYL~1 MAR");
        EXPECT_EQ(s.row(3).substr(64), room) << "cut short of the last column";
        EXPECT_EQ(s.row(4).substr(64), "caf\x82.txt");
        EXPECT_EQ(s.row(5).size(), 55u) << "LETTER.TXT has its own name";
        s.key(Key::Down);
        EXPECT_EQ(s.row(2), HEADER + std::string(64 - HEADER.size(), ' ') + "LONG NAME");
        EXPECT_EQ(s.attribute_at(4, 64), 0x0F) << "the selected row's long name is bright too";
        EXPECT_EQ(s.attribute_at(3, 64), 0x07);
        // Help over a wide page puts every cell of it back.
        s.keys("h");
        EXPECT_NE(s.row(1).find("THE DIRECTORY BROWSER"), std::string::npos);
        s.key(Key::Esc);
        EXPECT_EQ(s.row(4).substr(64), "caf\x82.txt");
        EXPECT_EQ(s.row(24), "F1 First File  F2 Last File  F5 Quit") << "the page's last row back too";
        s.keys("q");
        EXPECT_TRUE(s.ended());
    }
}

}  // namespace
