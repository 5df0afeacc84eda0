// Folders of thousands of entries: every entry is listed, the totals count
// them all, and the moves, Find, tags, Delete and Copy reach the last one;
// where memory runs out the table lists what fits and counts the rest.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/listed_files.h"

using harness::Key;
using harness::Session;
using browser_lines::KEYS_LINE;

namespace {

// F0000000.TXT and on, one byte each, so that each counts 1024 bytes used.
std::string numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%07d.TXT", i);
    return name;
}

void fill(const harness::TempFolder& folder, int count) {
    for (int i = 0; i < count; i++) folder.write(numbered(i), "x");
}

// The totals line's file count.
int files_counted(const Session& s) { return std::stoi(s.row(1).substr(s.row(1).rfind('=') + 1)); }

std::string selected(const Session& s) { return sessions::listed(s, s.cursor_row() - 3); }

class LargeFolder : public ::testing::TestWithParam<int> {};

// F2 reaches the last entry, PgUp and F1 come back, Find goes to the last
// name from the first, a tag and D delete it, and Copy copies it.
TEST_P(LargeFolder, EveryCommandReachesTheLastEntry) {
    const int n = GetParam();
    const std::string last = numbered(n - 1), before_last = numbered(n - 2);
    harness::TempFolder c, d;
    fill(c, n);
    Session s;
    s.map_drive('C', c.path());
    s.map_drive('D', d.path());
    s.set_default_drive('C');
    s.start();
    ASSERT_FALSE(s.ended()) << s.crash_reason();
    EXPECT_EQ(s.row(24), KEYS_LINE) << "every entry is held";
    EXPECT_EQ(files_counted(s), n);
    EXPECT_NE(s.row(1).find("No. of Bytes Used = " + std::to_string(1024L * n)), std::string::npos) << s.row(1);
    EXPECT_EQ(sessions::listed(s, 0), numbered(0));

    s.key(Key::F2);
    EXPECT_EQ(selected(s), last);
    EXPECT_EQ(sessions::listed(s, 0), numbered(n - 21));
    s.key(Key::PgUp);
    EXPECT_EQ(sessions::listed(s, 0), numbered(n - 42));
    s.key(Key::PgDn);
    EXPECT_EQ(sessions::listed(s, 20), last);
    s.key(Key::F1);
    EXPECT_EQ(selected(s), numbered(0));

    s.keys("f" + last.substr(0, 8) + "\r");
    EXPECT_EQ(selected(s), last);
    s.keys("cd:\r");
    EXPECT_EQ(d.read(last), "x");

    s.keys(" ");
    EXPECT_EQ(s.row(24), KEYS_LINE + "      Tagged = 1  Bytes = 1");
    s.keys("d");
    s.keys("y");
    EXPECT_FALSE(c.exists(last));
    EXPECT_TRUE(c.exists(before_last));
    EXPECT_EQ(files_counted(s), n - 1);
    s.key(Key::F2);
    EXPECT_EQ(selected(s), before_last);
    s.keys("q");
    s.keys("y");
    EXPECT_TRUE(s.ended());
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeFolder, ::testing::Values(5000, 100000),
                         [](const auto& info) { return "Entries" + std::to_string(info.param); });

// "*" tags every file of a folder of n, the keys line counts them and
// their bytes, and F7 makes a folder, after which the table read again keeps
// every tag.
class LargeFolderTags : public ::testing::Test {
protected:
    void tag_all_and_read_again(int n) {
        fill(c, n);
        s.map_drive('C', c.path());
        s.set_default_drive('C');
        s.start();
        const std::string tagged = tagged_line(n);
        s.keys("*");
        EXPECT_EQ(s.row(24), tagged);
        s.key(Key::F7);
        s.keys("NEW\r");
        EXPECT_EQ(sessions::listed(s, 0), "NEW");
        EXPECT_EQ(s.row(24), tagged);
    }

    static std::string tagged_line(int n) {
        return KEYS_LINE + "      Tagged = " + std::to_string(n) + "  Bytes = " + std::to_string(n);
    }

    harness::TempFolder c;
    Session s;
};

TEST_F(LargeFolderTags, EveryFileOf100000IsTaggedAndKeepsItsTag) {
    tag_all_and_read_again(100000);
    s.key(Key::F2);
    s.keys(" ");
    EXPECT_EQ(s.row(24), tagged_line(99999)) << "the last was tagged";
    s.keys("*");
    EXPECT_EQ(s.row(24), tagged_line(1));
}

// More tags than a table's names once held in kz's data segment (5,461):
// a group command's walk counts them all.
TEST_F(LargeFolderTags, AGroupCommandReachesEveryKeptTag) {
    tag_all_and_read_again(5500);
    s.keys("d");
    EXPECT_EQ(s.row(0), "DELETE 5500 FILES, 5500 BYTES :  Yes, No []");
    s.keys("n");
    EXPECT_TRUE(c.exists(numbered(5499)));
}

// With no memory beyond kz's data segment and room there for part of the
// folder, the table lists what fits and counts the rest; F2 and Find reach
// what is listed.
TEST(LargeFolderMemory, WhatDoesNotFitIsCountedAndWhatFitsIsReached) {
    const int n = 5000;
    harness::TempFolder c;
    fill(c, n);
    Session s;
    s.map_drive('C', c.path());
    s.set_default_drive('C');
    s.pc().set_extended_memory(0);
    s.pc().hold_memory(0x100 + 0x1000);
    s.start();
    ASSERT_FALSE(s.ended()) << s.crash_reason();
    const std::string message = s.row(24);
    ASSERT_EQ(message.substr(0, 20), "Not Enough Memory - ") << message;
    EXPECT_EQ(message.substr(message.find(' ', 20)), " Entries are not Listed.  Press ESC :");
    s.key(Key::Esc);
    int listed = files_counted(s);
    EXPECT_GT(listed, 300);
    EXPECT_EQ(listed + std::stoi(message.substr(20)), n);
    s.key(Key::F2);
    EXPECT_EQ(selected(s), numbered(listed - 1));
    s.key(Key::F1);
    s.keys("f" + numbered(listed - 1).substr(0, 8) + "\r");
    EXPECT_EQ(selected(s), numbered(listed - 1));
    s.keys("q");
    s.keys("y");
    EXPECT_TRUE(s.ended());
}

// Stacked tables share far memory: a table above takes what is left and
// lists part of its folder; a copy from it makes the table below stale, and
// once the table above is closed the one below is read again whole.
TEST(LargeFolderMemory, ATableAboveNeverLeavesTheOneBelowUnreadable) {
    const int n = 5000;
    harness::TempFolder c, e;
    fill(c, n);
    fill(e, n);
    Session s;
    s.map_drive('C', c.path());
    s.map_drive('E', e.path());
    s.set_default_drive('C');
    s.pc().set_extended_memory(256 * 1024);
    s.pc().hold_memory(0x100 + 0x1000);
    s.start();
    ASSERT_EQ(s.row(24), KEYS_LINE);
    EXPECT_EQ(files_counted(s), n);
    s.keys("re\r");
    const std::string message = s.row(24);
    ASSERT_EQ(message.substr(0, 20), "Not Enough Memory - ") << message;
    s.key(Key::Esc);
    int listed = files_counted(s);
    EXPECT_EQ(listed + std::stoi(message.substr(20)), n);
    s.keys("cc:new.txt\r");
    EXPECT_EQ(c.read("NEW.TXT"), "x");
    s.key(Key::F5);
    EXPECT_EQ(s.row(24), KEYS_LINE) << "the table below is read again whole";
    EXPECT_EQ(files_counted(s), n + 1);
    s.key(Key::F2);
    EXPECT_EQ(selected(s), "NEW.TXT");
}

// Far memory that holds part of the folder: what it holds is listed with
// the heap's share, and the message counts the rest exactly.
TEST(LargeFolderMemory, SmallExtendedMemoryListsItsShare) {
    const int n = 5000;
    harness::TempFolder c;
    fill(c, n);
    Session s;
    s.map_drive('C', c.path());
    s.set_default_drive('C');
    s.pc().set_extended_memory(64 * 1024);
    s.pc().hold_memory(0x100 + 0x1000);
    s.start();
    const std::string message = s.row(24);
    ASSERT_EQ(message.substr(0, 20), "Not Enough Memory - ") << message;
    s.key(Key::Esc);
    int listed = files_counted(s);
    EXPECT_GT(listed, 2000) << "64 KiB hold more than 2,000 entries";
    EXPECT_EQ(listed + std::stoi(message.substr(20)), n);
    s.key(Key::F2);
    EXPECT_EQ(selected(s), numbered(listed - 1));
}

}  // namespace
