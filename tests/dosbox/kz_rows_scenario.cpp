// kz on the VGA screen of 50 rows under DOSBox (ROWS 50 before it starts)
// as on the emulated PC given 50 rows: the same screens at every mark, and
// the screen filled: 46 files in the list, 48 lines of a file in the viewer.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/fat_image.h"
#include "tests/dosbox/kz_comparison.h"
#include "tests/harness/fixed_lines.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

std::string help_file() {
    std::ifstream in(std::string(KZ_SOURCE_DIR) + "/data/zadivi.hlp", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// FILE01.TXT to FILE59.TXT, LINES.TXT of 200 numbered lines, the help file
// (listed last).
std::map<std::string, std::string> files() {
    std::map<std::string, std::string> files{{"ZADIVI.HLP", help_file()}};
    for (int i = 1; i <= 59; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "FILE%02d.TXT", i);
        files[name] = "file " + std::to_string(i) + "\r\n";
    }
    std::string lines;
    for (int i = 0; i < 200; i++) lines += "line " + std::to_string(i) + (i == 150 ? " needle" : "") + "\r\n";
    files["LINES.TXT"] = lines;
    return files;
}

using KzRows = dosbox::Scenario;

TEST_F(KzRows, FiftyRowsShowAsManyMoreFilesAndLines) {
    KeyScript keys;
    keys.mark()                                                     // 1: the list
        .press(Key::PgDn).mark()                                    // 2: the page after
        .type("h").mark().press(Key::Esc)                           // 3: help
        .press(Key::F2).press(Key::Up).type("v").mark()             // 4: LINES.TXT in the viewer
        .press(Key::End).mark()                                     // 5: its last 47 lines
        .press(Key::Home).type("sneedle\r").press(Key::Enter).mark() // 6: the match on row 1
        .type("q").press(Key::F5).mark()                            // 7: the exit question
        .type("y");
    dosbox::KzOutcome outcome = dosbox::compare_kz({.files = files(), .keys = keys, .rows = 50});
    ASSERT_EQ(outcome.marks.size(), 7u);
    const auto& marks = outcome.marks;
    EXPECT_EQ(dosbox::rows_of(marks[0]), 50);
    EXPECT_EQ(dosbox::row_of(marks[0], 48).substr(0, 17), "     FILE46   TXT");
    EXPECT_EQ(dosbox::row_of(marks[0], 49), browser_lines::KEYS_LINE);
    EXPECT_EQ(dosbox::row_of(marks[1], 3).substr(0, 17), "     FILE47   TXT");
    EXPECT_NE(dosbox::row_of(marks[2], 1).find("THE DIRECTORY BROWSER"), std::string::npos);
    EXPECT_EQ(dosbox::row_of(marks[2], 49).substr(15, 5), "Press");
    EXPECT_EQ(dosbox::row_of(marks[3], 48), "line 47");
    EXPECT_EQ(dosbox::row_of(marks[4], 47), "line 199");
    EXPECT_EQ(dosbox::row_of(marks[4], 48), "**EOF**");
    EXPECT_EQ(dosbox::row_of(marks[5], 1), "line 150 needle");
    EXPECT_EQ(dosbox::row_of(marks[6], 0), browser_lines::QUIT_QUESTION);
}

// The viewer of a file too large for memory keeps the room that help needs
// on 25 rows; on 50, help shows all the same, and the viewer draws itself
// again after it.
TEST_F(KzRows, HelpOverTheViewerOfALargeFileOnFiftyRows) {
    std::string big;
    for (int i = 0; i < 30000; i++) big += std::to_string(i % 10) + "\r\n";
    dosbox::DosboxPc dos;
    dos.c().write("BIG.TXT", big);
    dos.c().write("ZADIVI.HLP", help_file());
    KeyScript keys;
    keys.type("v").press(Key::Down, 2).type("h").mark().press(Key::Esc).mark().type("q").type("q");
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\ROWS.COM 50 >NUL");
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("C:");
    dos.command("D:\\KZ.EXE");
    dos.command("D:\\ROWS.COM 25 >NUL");
    ASSERT_TRUE(dos.run());
    auto help = dosbox::parse_screen_dump(dos.d().read("SCREEN01.DMP"));
    auto viewer = dosbox::parse_screen_dump(dos.d().read("SCREEN02.DMP"));
    ASSERT_TRUE(help && viewer);
    EXPECT_NE(dosbox::row_of(*help, 1).find("THE FILE VIEWER"), std::string::npos) << dosbox::row_of(*help, 49);
    EXPECT_EQ(dosbox::row_of(*help, 49).substr(15, 5), "Press");
    EXPECT_EQ(dosbox::row_of(*viewer, 1), "2");
    EXPECT_EQ(dosbox::row_of(*viewer, 48), "9");
}

using KzRowsOnADiskette = dosbox::DisketteScenario;

// The file commands on the EGA screen of 43 rows, on a FAT diskette: a delete
// and a copy at the window's last row, the destination question, a rename,
// and the last page; the same screens, files, dates and times.
TEST_F(KzRowsOnADiskette, FileCommandsOnFortyThreeRows) {
    KeyScript keys;
    keys.press(Key::Down, 38).mark()                                // the window's last row, 41
        .type("d").mark().type("y").mark()                          // FILE39 gone, FILE40 comes up
        .type("cFILE01.TXT\r").mark().type("r").mark()              // over FILE01: replace
        .press(Key::Up).type("nNEW.TXT\r").mark()                   // a rename
        .press(Key::PgDn).mark().press(Key::F2).mark()
        .press(Key::F5).type("y");
    dosbox::KzOutcome outcome =
        dosbox::compare_kz({.files = files(), .keys = keys, .image = dosbox::diskette(), .empty_image = true, .rows = 43});
    ASSERT_EQ(outcome.marks.size(), 8u);
    EXPECT_EQ(dosbox::rows_of(outcome.marks[0]), 43);
    EXPECT_EQ(dosbox::row_of(outcome.marks[0], 41).substr(0, 17), "     FILE39   TXT");
    EXPECT_EQ(dosbox::row_of(outcome.marks[2], 41).substr(0, 17), "     FILE40   TXT");
}

}  // namespace
