// kz when memory runs short: Read Dir on full drives until no table more
// fits, the tables all there on the way back, a copy and an append with the
// table stack full, a copy with next to no memory, the start-up that cannot
// go on, and long cycles that must give every byte back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kz/startup/startup.h"
#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Key;
using harness::Rows;
using harness::Session;
using browser_lines::COMMAND_LINE;
using browser_lines::KEYS_LINE;

namespace {

const char NO_TABLE[] = "Not Enough Memory to Read Directory.  Press ESC :";

// count files named after the drive: A0000.TXT, A0001.TXT, ...
void fill(const harness::TempFolder& folder, char letter, int count) {
    for (int i = 0; i < count; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "%c%04d.TXT", letter, i);
        folder.write(name, std::string(static_cast<size_t>(i % 7), 'x'));
    }
}

// Bytes that show a piece out of place: no two 64 KiB stretches alike.
std::string large_file(size_t bytes) {
    std::string text;
    for (size_t i = 0; i < bytes; i++) text += static_cast<char>((i * 7 + i / 251) % 256 == 0x1A ? 'z' : (i * 7 + i / 251) % 256);
    return text;
}

// kz's 64 KiB of data and no memory beyond it (no conventional memory above
// the data segment, no extended memory): a table's entries live in the data
// segment, and these sessions find where it runs out.
constexpr uint16_t DATA_SEGMENT_ONLY = 0x100 + 0x1000;
void data_segment_only(Session& s, uint16_t paragraphs = DATA_SEGMENT_ONLY) {
    s.pc().set_extended_memory(0);
    s.pc().hold_memory(paragraphs);
}

// The first file of the list shown, as its row begins.
std::string first_listed_of(const Session& s) { return s.row(3).substr(0, 17); }

class ShortMemory : public ::testing::Test {
protected:
    void SetUp() override {
        fill(c, 'C', 300);
        fill(e, 'E', 300);
        fill(a, 'A', 300);
        fill(b, 'B', 299);
        b.write("BIG.DAT", big);
        for (auto [letter, folder] : {std::pair{'A', &a}, {'B', &b}, {'C', &c}, {'D', &d}, {'E', &e}}) {
            s.map_drive(letter, folder->path());
        }
        s.set_default_drive('C');
        data_segment_only(s, 0x100 + 0xE00);  // a data segment of 56 KiB, which three tables of 300 fill
    }

    std::string first_listed() const { return first_listed_of(s); }

    // Pushes tables of E, A and B, then asks for one more of C, which does
    // not fit: the message, and the table of B as it was.
    void fill_the_stack() {
        s.start();
        s.keys("re\r");
        EXPECT_EQ(first_listed(), "     E0000    TXT");
        ASSERT_NE(s.row(24), NO_TABLE);
        s.keys("ra\r");
        EXPECT_EQ(first_listed(), "     A0000    TXT");
        s.keys("rb\r");
        EXPECT_EQ(first_listed(), "     B0000    TXT");
        Rows shown = s.rows(1, 23);
        s.keys("rc\r");
        ASSERT_FALSE(s.ended()) << "kz ended at the push that does not fit";
        EXPECT_EQ(s.row(24), NO_TABLE);
        s.key(Key::Esc);
        EXPECT_EQ(s.rows(1, 23), shown) << "the shown table stays";
        EXPECT_EQ(s.row(0), COMMAND_LINE);
        EXPECT_EQ(s.row(24), KEYS_LINE);
    }

    std::string big = large_file(150000);
    harness::TempFolder a, b, c, d, e;
    Session s;
};

TEST_F(ShortMemory, ReadDirSaysSoAndF5GoesBackThroughEveryTable) {
    fill_the_stack();
    s.key(Key::F5);
    EXPECT_EQ(first_listed(), "     A0000    TXT");
    EXPECT_EQ(s.row(1).substr(0, 9), "Drive = A");
    s.key(Key::F5);
    EXPECT_EQ(first_listed(), "     E0000    TXT");
    s.key(Key::F5);
    EXPECT_EQ(first_listed(), "     C0000    TXT");
    EXPECT_EQ(s.row(1).substr(0, 9), "Drive = C");
    // Memory comes back with the tables: the push of C that was refused fits now.
    s.keys("rc\r");
    EXPECT_EQ(first_listed(), "     C0000    TXT");
    EXPECT_NE(s.row(24), NO_TABLE);
    s.key(Key::F5);
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), browser_lines::QUIT_QUESTION);
    s.keys("y");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.exit_status(), 0);
}

TEST_F(ShortMemory, CopyAndAppendWithTheStackFullAreExact) {
    fill_the_stack();
    s.keys("fbig\r");
    ASSERT_EQ(s.row_untrimmed(s.cursor_row()).substr(5, 12), "BIG      DAT") << "BIG.DAT is selected";
    s.keys("cd:big.dat\r");
    EXPECT_EQ(d.read("BIG.DAT"), big);
    s.keys("cd:big.dat\ra");
    EXPECT_EQ(d.read("BIG.DAT"), big + big);
    s.keys("cd:big.dat\rr");
    EXPECT_EQ(d.read("BIG.DAT"), big);
    EXPECT_EQ(s.row(24), KEYS_LINE) << "no message on the way";
    s.keys("q");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.exit_status(), 0);
}

// Every table of a drive written to is marked stale by a copy, and read
// again when it is shown. With eight tables of C in the stack and the memory
// taken up by tables of A, 80 copies to C mark them all and kz goes on; on
// the way back each table of C, read again with the memory of the tables
// above it free, lists every file.
TEST(StaleTables, CopiesToADriveOfManyTablesNeverEndKz) {
    harness::TempFolder a, c;
    fill(a, 'A', 300);
    fill(c, 'C', 2);
    Session s;
    s.map_drive('A', a.path());
    s.map_drive('C', c.path());
    s.set_default_drive('C');
    data_segment_only(s);
    s.start();
    for (int i = 1; i < 8; i++) s.keys("rc\r");
    for (int pushes = 0; s.row(24) != NO_TABLE; pushes++) {
        ASSERT_LT(pushes, 10);
        s.keys("ra\r");
    }
    s.key(Key::Esc);
    for (int i = 0; i < 80; i++) {
        char keys[20];
        std::snprintf(keys, sizeof keys, "cc:n%04d.txt\r", i);
        s.keys(keys);
        for (int messages = 0; !s.ended() && s.row(24) == NO_TABLE; messages++) {
            ASSERT_LT(messages, 8) << "one message for each table of C at most";
            s.key(Key::Esc);
        }
        ASSERT_FALSE(s.ended()) << "copy " << i << ": " << s.console();
        ASSERT_EQ(s.row(24), KEYS_LINE) << i;
    }
    for (int i = 0; i < 20 && s.row(0) != browser_lines::QUIT_QUESTION; i++) {
        s.key(Key::F5);
        ASSERT_NE(s.row(24), NO_TABLE) << i;
        if (s.row(1).substr(0, 9) == "Drive = C" && s.row(0) != browser_lines::QUIT_QUESTION) {
            EXPECT_NE(s.row(1).find("Number of Files =  82"), std::string::npos) << s.row(1);
        }
    }
    s.keys("y");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.exit_status(), 0);
}

// More entries than a data segment of 13 KiB holds.
constexpr int E_FILES = 600;

class StartUpMemory : public ::testing::Test {
protected:
    void SetUp() override {
        fill(e, 'E', E_FILES);
        s.map_drive('C', c.path());
        s.map_drive('E', e.path());
        s.set_default_drive('C');
        s.set_monochrome();
    }

    harness::TempFolder c, e;
    Session s;
};

// With room for part of the first table the files that fit are listed and
// the user is told; kz goes on.
TEST_F(StartUpMemory, APartOfTheFirstTableIsListedWithTheMessage) {
    data_segment_only(s, 0x100 + 0x340);  // a data segment of 13 KiB
    s.start(" E:");
    ASSERT_FALSE(s.ended());
    std::string message = s.row(24);
    ASSERT_EQ(message.substr(0, 20), "Not Enough Memory - ") << message;
    EXPECT_EQ(message.substr(message.find(' ', 20)), " Entries are not Listed.  Press ESC :");
    int left_out = std::stoi(message.substr(20));
    s.key(Key::Esc);
    EXPECT_EQ(first_listed_of(s), "     E0000    TXT");
    int listed = std::stoi(s.row(1).substr(s.row(1).rfind('=') + 1));
    EXPECT_GT(listed, 0);
    EXPECT_LT(listed, E_FILES);
    EXPECT_EQ(listed + left_out, E_FILES) << "the message counts every entry left out";
    s.keys("q");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.exit_status(), 0);
}

// With room for few pointers the first table lists what they hold and
// names the rest; without room for one it lists nothing and says so; kz
// goes on.
TEST_F(StartUpMemory, NoRoomForThePointersListsNothing) {
    data_segment_only(s, 0x100 + 0x230);  // a data segment of 8.75 KiB
    s.start(" E:");
    ASSERT_FALSE(s.ended());
    std::string message = s.row(24);
    ASSERT_EQ(message.substr(0, 20), "Not Enough Memory - ") << message;
    s.key(Key::Esc);
    EXPECT_EQ(std::stoi(s.row(1).substr(s.row(1).rfind('=') + 1)) + std::stoi(message.substr(20)), E_FILES);
    s.keys("q");
    ASSERT_TRUE(s.ended());

    Session tight;
    tight.map_drive('C', c.path());
    tight.map_drive('E', e.path());
    tight.set_default_drive('C');
    tight.set_monochrome();
    data_segment_only(tight, 0x100 + 0x200);  // a data segment of 8 KiB
    tight.start(" E:");
    ASSERT_FALSE(tight.ended()) << tight.console();
    EXPECT_EQ(tight.row(24), NO_TABLE);
    tight.key(Key::Esc);
    EXPECT_EQ(std::stoi(tight.row(1).substr(tight.row(1).rfind('=') + 1)), 0);
    tight.keys("q");
    ASSERT_TRUE(tight.ended());
    EXPECT_EQ(tight.exit_status(), 0);
}

// Without room for the heap's reserve and the first table's record the
// start-up cannot go on: the memory message, then the screen cleared with
// the words left on its top row, the cursor and the drive given back, and a
// status that is not 0.
TEST_F(StartUpMemory, TooLittleForTheFirstTableStopsWithItsStatus) {
    data_segment_only(s, 0x100 + 0x1E0);  // a data segment of 7.5 KiB: the static data and the stack's reserve
    s.start(" E:");
    ASSERT_FALSE(s.ended());
    EXPECT_EQ(s.row(24), "*** MEMORY EXHAUSTED ***.  Press ESC :");
    s.key(Key::Esc);
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.run_state(), emulated::RunState::Terminated) << s.crash_reason();
    EXPECT_EQ(s.exit_status(), kz::FATAL_EXIT_STATUS);
    EXPECT_EQ(s.console(), "*** MEMORY EXHAUSTED ***\r\n");
    EXPECT_EQ(s.row(0), "*** MEMORY EXHAUSTED ***");
    EXPECT_EQ(s.rows(1, 24), Rows(24, ""));
    EXPECT_EQ(s.cursor_shape(), 0x0C0D) << "the underline cursor";
    EXPECT_EQ(s.default_drive_letter(), 'C');
}

// Memory given back comes back whole, as a user sees it: long cycles of
// Read Dir, copies, help and F5 from one table shown never refuse a table,
// and reach the same last line of a large file at every viewing.
std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; i++) text += std::to_string(i) + "\n";
    return text;
}

// The last line of BIG.TXT that End brings to the window's last row.
std::string last_line_shown(Session& s) {
    s.keys("fbig.txt\r");
    s.keys("v");
    s.key(Key::End);
    std::string last = s.row(22);
    s.keys("q");
    return last;
}

TEST(MemoryCycles, ReadDirCopiesAndViewsFromOneTableAlwaysFitAsAtTheStart) {
    harness::TempFolder c, d;
    fill(c, 'C', 249);
    c.write("BIG.TXT", lines(60000));
    fill(d, 'D', 250);
    Session s;
    s.map_drive('C', c.path());
    s.map_drive('D', d.path());
    s.set_default_drive('C');
    s.start();
    EXPECT_NE(s.row(1).find("Number of Files = 250"), std::string::npos) << s.row(1);
    ASSERT_EQ(last_line_shown(s), "59999");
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
        EXPECT_EQ(last_line_shown(s), "59999");
    }
    ASSERT_FALSE(s.ended()) << s.console();
}

// A folder of more entries than the data segment holds lists what fits and
// names the rest, and leaves the room to view a file.
TEST(LargeFolders, ATableOfAllMemoryCanHoldLeavesRoomToViewAFile) {
    harness::TempFolder c;
    fill(c, 'C', 3000);
    c.write("A.TXT", lines(100));
    Session s;
    s.map_drive('C', c.path());
    s.set_default_drive('C');
    data_segment_only(s);
    s.start();
    std::string message = s.row(24);
    ASSERT_EQ(message.substr(0, 20), "Not Enough Memory - ") << message;
    s.key(Key::Esc);
    int listed = std::stoi(s.row(1).substr(s.row(1).rfind('=') + 1));
    EXPECT_GT(listed, 300);
    EXPECT_EQ(listed + std::stoi(message.substr(20)), 3001);
    EXPECT_EQ(s.row(3).substr(0, 17), "     A        TXT");
    s.keys("v");
    EXPECT_EQ(s.row(1), "0") << "the viewer opens";
    s.key(Key::End);
    EXPECT_EQ(s.row(22), "99");
    s.keys("q");
    s.keys("q");
    EXPECT_TRUE(s.ended());
}

}  // namespace
