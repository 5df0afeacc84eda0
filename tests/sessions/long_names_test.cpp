// The long name of a selected entry whose short name was made up for it,
// shown on the column header's row; an entry that has its own name leaves
// the row as it always is.
#include <gtest/gtest.h>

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
        {"CAF~1    TXT", header_with("caf?.txt")},
        {"LETTER   TXT", HEADER},
    };
    for (const Step& step : steps) {
        s.key(Key::Down);
        SCOPED_TRACE(step.listed);
        EXPECT_EQ(s.row(s.cursor_row()).substr(5, 12), step.listed);
        EXPECT_EQ(s.row(2), step.header);
    }
    s.key(Key::Up);
    EXPECT_EQ(s.row(2), header_with("caf?.txt"));
    EXPECT_EQ(s.cursor_column(), 1) << "the cursor stays beside the selection";
    s.keys("q");
    EXPECT_TRUE(s.ended());
}

}  // namespace
