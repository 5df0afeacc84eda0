// Memory given back comes back whole, as a user sees it: long cycles of Read
// Dir, copies, F5, views and help from one table shown never refuse a table
// and hold the same lines of a large file at every viewing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Key;
using harness::Session;

namespace {

const char NO_TABLE[] = "Not Enough Memory to Read Directory.  Press ESC :";
const char CUT[] = "File Too Large - Only the First ";

void fill(const harness::TempFolder& folder, char letter, int count) {
    for (int i = 0; i < count; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "%c%04d.TXT", letter, i);
        folder.write(name, std::string(static_cast<size_t>(i % 7), 'x'));
    }
}

std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; i++) text += std::to_string(i) + "\n";
    return text;
}

// The lines the viewer holds of BIG.TXT, from its message.
int lines_held(Session& s) {
    s.keys("fbig.txt\r");
    s.keys("v");
    std::string message = s.row(24);
    EXPECT_EQ(message.substr(0, sizeof CUT - 1), CUT) << message;
    int held = message.size() > sizeof CUT ? std::stoi(message.substr(sizeof CUT - 1)) : 0;
    s.key(Key::Esc);
    s.keys("q");
    return held;
}

TEST(MemoryCycles, ReadDirCopiesAndViewsFromOneTableAlwaysFitAsAtTheStart) {
    harness::TempFolder c, d;
    fill(c, 'C', 349);
    c.write("BIG.TXT", lines(60000));
    fill(d, 'D', 350);
    Session s;
    s.map_drive('C', c.path());
    s.map_drive('D', d.path());
    s.set_default_drive('C');
    s.start();
    ASSERT_EQ(s.row(24), "Only the First 300 Files are Listed.  Press ESC :");
    s.key(Key::Esc);
    const int at_start = lines_held(s);
    for (int cycle = 0; cycle < 12; cycle++) {
        SCOPED_TRACE(cycle);
        s.keys("rd\r");
        ASSERT_NE(s.row(24), NO_TABLE);
        char copy[24];
        std::snprintf(copy, sizeof copy, "cc:n%04d.txt\r", cycle);
        s.keys(copy);
        ASSERT_NE(s.row(24), NO_TABLE);
        s.keys("rc\r");
        ASSERT_NE(s.row(24), NO_TABLE);
        s.keys("h");
        s.key(Key::Esc);
        s.key(Key::F5);
        s.key(Key::F5);
        ASSERT_EQ(s.row(1).substr(0, 9), "Drive = C");
        EXPECT_EQ(lines_held(s), at_start);
    }
    ASSERT_FALSE(s.ended()) << s.console();
}

}  // namespace
