// kz under DOSBox when memory runs short, made at will with HOLDMEM: Read
// Dir pushed on a full drive until no table more fits, F5 back through every
// table, a copy and an append of a large file with the table stack full, a
// copy with little memory, and a start-up with little. The homes
// differ in how many tables fit (their pointers and static data differ in
// size), so each run is checked on its own terms.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/dumps.h"
#include "tests/harness/fixed_lines.h"
#include "tests/harness/text_end_cases.h"

namespace {

using dosbox::KeyScript;
using dosbox::row_of;
using dosbox::ScreenDump;
using harness::Key;
using browser_lines::KEYS_LINE;

const char NO_TABLE[] = "Not Enough Memory to Read Directory.  Press ESC :";

struct KzRun {
    std::vector<ScreenDump> marks;
    ScreenDump after;       // the screen once kz has ended
    bool nonzero_status;
    bool finished;          // DOSBox ran the whole batch
};

std::string dump_name(size_t n) {
    char name[16];
    std::snprintf(name, sizeof name, "SCREEN%02zu.DMP", n);
    return name;
}

// KEYFEED, then HOLDMEM leaving the paragraphs (0: all memory), then kz.
KzRun run_kz(dosbox::DosboxPc& dos, const KeyScript& keys, int paragraphs_left, const std::string& tail = "",
            int timeout_seconds = dosbox::DosboxPc::RUN_GUARD_SECONDS) {
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    if (paragraphs_left != 0) dos.command("D:\\HOLDMEM.COM " + std::to_string(paragraphs_left));
    dos.command("D:\\KZ.EXE" + tail);
    dos.record_status("STATUS.TXT");
    dos.command("D:\\SNAPSHOT.COM D:\\AFTER.SNP");
    KzRun run{};
    run.finished = dos.run(timeout_seconds);
    for (size_t n = 1; dos.d().exists(dump_name(n)); n++) {
        run.marks.push_back(dosbox::parse_screen_dump(dos.d().read(dump_name(n))).value_or(ScreenDump{}));
    }
    auto after = dosbox::parse_snapshot(dos.d().read("AFTER.SNP"));
    if (after) run.after = after->screen;
    run.nonzero_status = !dos.d().read("STATUS.TXT").empty();
    return run;
}

// Drive C: 299 numbered files and BIG.DAT, 300 in all.
[[maybe_unused]] std::string fill_drive(const harness::TempFolder& c) {
    for (int i = 0; i < 299; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        c.write(name, std::string(static_cast<size_t>(i % 5), 'x'));
    }
    std::string big;
    for (size_t i = 0; i < 150000; i++) big += static_cast<char>('a' + (i * 7 + i / 251) % 26);
    c.write("BIG.DAT", big);
    return big;
}

// The paragraphs DOS needs to load KZ.EXE, from its header: the PSP, the
// image and the minimum of extra paragraphs.
int load_paragraphs(const std::string& exe) {
    auto word = [&exe](size_t at) { return static_cast<uint8_t>(exe[at]) | static_cast<uint8_t>(exe[at + 1]) << 8; };
    int last = word(2), pages = word(4), header = word(8), minimum = word(10);
    int file_bytes = (last == 0 ? pages : pages - 1) * 512 + last;
    return 16 + (file_bytes - header * 16 + 15) / 16 + minimum;
}

class KzMemory : public dosbox::Scenario {};

// HOLDMEM leaves kz this many paragraphs beyond what it needs to load, so
// that its heap (about 34 KB) does not change with the size of its static
// data: three tables of 300 files fit and a fourth does not (with no XMS
// driver, so that the entries live in the heap: 2,000 and 2,200 paragraphs
// both keep the test's meaning, 2,400 lets a fourth in).
constexpr int TABLES_PARAGRAPHS = 2100;

// The fourth push of a table of 300 files does not fit: the message, the
// tables all there, the copy and the append exact with the table stack
// full, and F5 back to the first table.
TEST_F(KzMemory, ReadDirUntilShortThenCopyAndAppend) {
    dosbox::DosboxPc dos;
    dos.without_extended_memory();  // the tables' entries live in the data segment
    std::string big = fill_drive(dos.c());
    KeyScript keys;
    keys.type("rc\r").type("rc\r").mark();                          // 1: the third table
    keys.type("rc\r").mark();                                       // 2: no room for a fourth
    keys.press(Key::Esc).mark();                                    // 3: the third as it was
    keys.type("fbig\r").type("cd:copy.dat\r").mark();               // 4: copied
    keys.type("cd:copy.dat\r").type("a").mark();                    // 5: appended
    keys.press(Key::F5).mark().press(Key::F5).mark();               // 6-7: back to the first
    keys.press(Key::F5).mark().type("y");                           // 8: the quit question
    KzRun run = run_kz(dos, keys, load_paragraphs(dos.d().read("KZ.EXE")) + TABLES_PARAGRAPHS);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.marks.size(), 8u);
    EXPECT_EQ(row_of(run.marks[1], 24), NO_TABLE);
    for (int row = 1; row <= 23; row++) EXPECT_EQ(row_of(run.marks[2], row), row_of(run.marks[0], row)) << row;
    EXPECT_EQ(row_of(run.marks[2], 24), KEYS_LINE);
    EXPECT_EQ(row_of(run.marks[4], 24), KEYS_LINE);
    EXPECT_EQ(dos.d().read("COPY.DAT"), big + big);
    for (int m = 5; m <= 6; m++) {
        EXPECT_EQ(row_of(run.marks[m], 1).substr(0, 9), "Drive = C") << m;
        EXPECT_EQ(row_of(run.marks[m], 3).substr(0, 17), "     BIG      DAT") << m;
    }
    EXPECT_EQ(row_of(run.marks[7], 0), browser_lines::QUIT_QUESTION);
    EXPECT_FALSE(run.nonzero_status);
}

// Every table of a drive written to is marked by a copy, and read again
// when it is shown: with eight tables of C and the rest of the memory taken
// by tables of E, 120 copies to C mark them all, and kz goes on.
TEST_F(KzMemory, CopiesToADriveOfManyTablesNeverEndKz) {
    dosbox::DosboxPc dos;
    dos.without_extended_memory();  // the tables' entries live in the data segment
    harness::TempFolder e;
    for (int i = 0; i < 300; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "E%04d.TXT", i);
        e.write(name, "x");
    }
    dos.c().write("C0000.TXT", "x");
    dos.c().write("C0001.TXT", "x");
    KeyScript keys;
    // Each pair dismisses one message, or makes one with Z and dismisses it.
    auto settle = [&keys](int messages) {
        for (int i = 0; i < messages; i++) keys.type("z").press(Key::Esc);
    };
    for (int i = 1; i < 8; i++) keys.type("rc\r");
    for (int i = 0; i < 6; i++) keys.type("re\r"), settle(1);
    constexpr int COPIES = 120;
    for (int i = 0; i < COPIES; i++) {
        char typed[20];
        std::snprintf(typed, sizeof typed, "cc:n%04d.txt\r", i);
        keys.type(typed);
        settle(10);
    }
    keys.mark().type("q");
    dos.command("mount e " + e.path());
    KzRun run = run_kz(dos, keys, 0);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.marks.size(), 1u) << "kz ended before the end of the copies";
    EXPECT_EQ(row_of(run.marks[0], 24), KEYS_LINE);
    EXPECT_TRUE(dos.c().exists("N0119.TXT"));
    EXPECT_FALSE(run.nonzero_status);
}

// A little more memory than kz needs to load: today's copy with R cut
// DEST.TXT to nothing and then stopped; it copies through the largest
// buffer there is.
TEST_F(KzMemory, CopyWithLittleMemoryIsExact) {
    dosbox::DosboxPc dos;
    std::string source(5000, 's');
    for (size_t i = 0; i < source.size(); i++) source[i] = static_cast<char>('a' + i % 23);
    dos.c().write("SOURCE.TXT", source);
    dos.c().write("DEST.TXT", std::string(620, 'd'));
    KeyScript keys;
    keys.type("fsource\r").type("cdest.txt\r").mark().type("r").mark().type("q");
    KzRun run = run_kz(dos, keys, load_paragraphs(dos.d().read("KZ.EXE")) + 60);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.marks.size(), 2u);
    EXPECT_EQ(row_of(run.marks[0], 0), harness::DESTINATION_QUESTION);
    EXPECT_EQ(row_of(run.marks[1], 24), KEYS_LINE);
    EXPECT_EQ(dos.c().read("DEST.TXT"), source);
    EXPECT_FALSE(run.nonzero_status);
}

// Little more memory than kz needs to load, on a drive of 150 files: today
// the heap met the stack at start-up ("NO CORE"); the files that fit are
// listed with the message, and kz goes on. (DOS loads kz only with room for
// the first table's record and pointers, so the start-up's memory stop is
// not reached on the real PC; the emulated PC and the terminal check it.)
TEST_F(KzMemory, StartUpWithLittleMemoryListsWhatFits) {
    dosbox::DosboxPc dos;
    dos.without_extended_memory();  // the tables' entries live in the data segment
    const int files = 600;
    for (int i = 0; i < files; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        dos.c().write(name, "x");
    }
    KeyScript keys;
    keys.mark().press(Key::Esc).mark().type("q");
    KzRun run = run_kz(dos, keys, load_paragraphs(dos.d().read("KZ.EXE")) + 40);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.marks.size(), 2u);
    std::string message = row_of(run.marks[0], 24);
    ASSERT_EQ(message.substr(0, 20), "Not Enough Memory - ") << message;
    EXPECT_EQ(row_of(run.marks[1], 3).substr(0, 17), "     F0000    TXT");
    std::string totals = row_of(run.marks[1], 1);
    int listed = std::stoi(totals.substr(totals.rfind('=') + 1));
    EXPECT_GT(listed, 0);
    EXPECT_LT(listed, files);
    EXPECT_EQ(listed + std::stoi(message.substr(20)), files) << "the message counts every entry left out";
    EXPECT_FALSE(run.nonzero_status);
    EXPECT_EQ(run.after.cursor_shape, 0x0607) << "the underline cursor";
}

// Append looks for the end-of-text mark in the destination's last 128 bytes
// alone: a mark before them is data. With little memory or with all of it,
// each destination of 100,000 bytes becomes the same file.
TEST_F(KzMemory, AppendFindsTheSameEndOfTextWithLittleOrMuchMemory) {
    for (bool little : {false, true}) {
        SCOPED_TRACE(little ? "little memory" : "all memory");
        dosbox::DosboxPc dos;
        int paragraphs_left = little ? load_paragraphs(dos.d().read("KZ.EXE")) + 60 : 0;
        dos.c().write("XYZ.TXT", "xyz");
        KeyScript keys;
        keys.type("fxyz\r");
        for (const harness::TextEndCase& c : harness::text_end_cases()) {
            dos.c().write(c.name, c.bytes());
            keys.type(std::string("c") + c.name + "\r").type("a");
        }
        keys.mark().type("q");
        KzRun run = run_kz(dos, keys, paragraphs_left);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.marks.size(), 1u);
        EXPECT_EQ(row_of(run.marks[0], 24), KEYS_LINE) << "no message on the way";
        for (const harness::TextEndCase& c : harness::text_end_cases()) {
            std::string now = dos.c().read(c.name);
            EXPECT_EQ(now.size(), c.text_end + 3) << c.name;
            EXPECT_EQ(now.substr(c.text_end), "xyz") << c.name;
        }
    }
}

// With little memory beyond what kz needs to load, from 500 to 700
// paragraphs, End still reaches the last line of a file of 30,000 lines:
// the index keeps fewer positions, never fewer lines.
TEST_F(KzMemory, LittleMemoryStillReachesTheLastLine) {
    std::string text;
    for (int i = 0; i < 30000; i++) text += std::to_string(i % 10) + "\r\n";
    for (int spare = 500; spare <= 700; spare += 100) {
        SCOPED_TRACE(spare);
        dosbox::DosboxPc dos;
        dos.c().write("BIG.TXT", text);
        KeyScript keys;
        // Enter after End, which the count's look at the keys would take
        // for the mark's key otherwise (as in the viewer's scenario).
        keys.type("v").press(Key::End).press(Key::Enter).mark().type("q").type("q");
        KzRun run = run_kz(dos, keys, load_paragraphs(dos.d().read("KZ.EXE")) + spare);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.marks.size(), 1u);
        EXPECT_EQ(row_of(run.marks[0], 24).substr(54), "Line = 29978  Col =     0");
        EXPECT_EQ(row_of(run.marks[0], 22), "9");
        EXPECT_EQ(row_of(run.marks[0], 23), "**EOF**");
    }
}

}  // namespace
