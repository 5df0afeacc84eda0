// The directory browser over real host folders: what a listing shows, the
// keys that move the selection, Find, Read Dir and F5, and leaving.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Key;
using harness::Rows;
using harness::Session;
using browser_lines::COMMAND_LINE;
using browser_lines::KEYS_LINE;

namespace {

const char HEADER[] = "     NAME     EXT       SIZE           LAST UPDATE";

// Sets the file's modification time to a local date and time.
void stamp(const harness::TempFolder& folder, const std::string& name, int year, int month, int day, int hour = 12,
           int minute = 0, int second = 0) {
    // A failed ASSERT leaves just this helper: the failure is recorded, but the calling test runs
    // on with the wrong date.
    ASSERT_TRUE(folder.stamp(name, harness::local_time(year, month, day, hour, minute, second)));
}

// n files F0000.TXT, F0001.TXT, ... of 10 bytes, all of 1 March 1990.
void numbered_files(const harness::TempFolder& folder, int n) {
    for (int i = 0; i < n; i++) {
        char name[16];
        // The zero padding makes the order by name the same as the order by number, so the file of
        // index i is entry i of the listing.
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        folder.write(name, "0123456789");
        stamp(folder, name, 1990, 3, 1);
    }
}

// The row expected for a file of numbered_files: its 10 bytes, its date and the default noon of
// stamp are written into the text, so a change there must be made here too.
std::string numbered_row(int index) {
    char text[80];
    std::snprintf(text, sizeof text, "     F%04d    TXT       10         03-01-90    12:00:00", index);
    return text;
}

// The selected screen row: the one list row drawn bright.
int bright_row(const Session& s) {
    // Stays -1 when no row is bright, which is what the tests of empty lists expect.
    int found = -1;
    for (int r = 3; r <= 23; r++) {
        // Column 5 holds the first character of the name. A second bright row fails the test but
        // does not stop the scan, so the last one found is returned.
        if (s.attribute_at(r, 5) == 0x0F) {
            EXPECT_EQ(found, -1) << "two rows are bright";
            found = r;
        }
    }
    return found;
}

class Browser : public ::testing::Test {
protected:
    // Maps the folder as drive C and makes it the default before the program starts, since the
    // first listing is read during the start. Other drives a test needs are mapped before this
    // call.
    void start_on(const harness::TempFolder& folder, const std::string& tail = "") {
        s.map_drive('C', folder.path());
        s.set_default_drive('C');
        s.start(tail);
        ASSERT_FALSE(s.ended()) << s.crash_reason();
    }

    Session s;
};

TEST_F(Browser, ListsOrdinaryFilesWithSizesDatesAndTotals) {
    harness::TempFolder c;
    // The sizes sit on both sides of a 1024-byte step, because the total counts whole steps: 1025
    // takes 2048, the empty file 0, the single byte 1024 and 1024 itself 1024, together 4096.
    c.write("README.TXT", std::string(1025, 'r'));
    // DOS keeps file times in steps of two seconds, so the seconds stamped here are even and come
    // back unchanged.
    stamp(c, "README.TXT", 1987, 12, 24, 13, 45, 58);
    c.write("ZERO", "");
    // The first moment a DOS file date can express.
    stamp(c, "ZERO", 1980, 1, 1, 0, 0, 0);
    c.write("ONE.B", "1");
    stamp(c, "ONE.B", 2026, 7, 4, 8, 30, 0);
    c.write("kilo.dat", std::string(1024, 'k'));
    stamp(c, "kilo.dat", 1999, 5, 6, 23, 59, 58);
    c.write(".hidden", "not listed");
    std::filesystem::create_directory(c.file(".git"));  // a hidden folder
    std::filesystem::create_directory(c.file("SUB"));
    stamp(c, "SUB", 1994, 6, 15, 10, 20, 30);
    start_on(c);
    // A folder stands before the files, with its mark where a size stands;
    // the totals count the files alone.
    EXPECT_EQ(s.rows(0, 8), (Rows{
                                COMMAND_LINE,
                                "Drive = C          No. of Bytes Used = 4096              Number of Files =   4",
                                HEADER,
                                "     SUB                <DIR>      06-15-94    10:20:30",
                                "     KILO     DAT       1024       05-06-99    23:59:58",
                                "     ONE      B         1          07-04-26    08:30:00",
                                "     README   TXT       1025       12-24-87    13:45:58",
                                "     ZERO               0          01-01-80    00:00:00",
                                "",
                            }));
    EXPECT_EQ(s.row(24), KEYS_LINE);
    // The selection starts on the first row even though that is a folder. The cursor stands in
    // column 1, left of the name.
    EXPECT_EQ(bright_row(s), 3);
    EXPECT_EQ(s.cursor_row(), 3);
    EXPECT_EQ(s.cursor_column(), 1);
}

TEST_F(Browser, SortsByNameTextAndShowsShortNames) {
    harness::TempFolder c;
    for (const char* name : {"ABC", "AB.C", "A.X", "AB", "A-B", "letter.txt", "A long name.text"}) c.write(name, "x");
    start_on(c);
    Rows rows = s.rows(3, 9);
    std::vector<std::string> names;
    // Twelve characters from column 5: eight of name, a blank and three of extension. An empty row
    // would make substr throw and end the test.
    for (const std::string& r : rows) names.push_back(r.substr(5, 12));
    // The names compare as text with their dot, not as padded columns: "-" comes before ".", so
    // A-B precedes A.X, and "." comes before letters, so AB.C precedes ABC. With blank padding A.X
    // would come first.
    EXPECT_EQ(names[0], "A-B         ");
    EXPECT_EQ(names[1], "A        X  ");
    EXPECT_EQ(names[2], "AB          ");
    EXPECT_EQ(names[3], "AB       C  ");
    EXPECT_EQ(names[4], "ABC         ");
    // The exact generated name is left open; the test fixes its place between ABC and LETTER.TXT
    // and the tilde in it.
    EXPECT_NE(names[5].find('~'), std::string::npos) << "a generated short name: " << names[5];
    EXPECT_EQ(names[6], "LETTER   TXT");
}

TEST_F(Browser, KeepsTheFirst300FilesAndListsNoHiddenOnes) {
    harness::TempFolder many, none;
    numbered_files(many, 301);
    start_on(many);
    EXPECT_EQ(s.row(24), "Only the First 300 Files are Listed.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(1), "Drive = C          No. of Bytes Used = 307200            Number of Files = 300");
    s.key(Key::F2);
    EXPECT_EQ(s.row(23), numbered_row(299)) << "the first 300 by name";
    // Told once a run: a copy that reads the full table again says nothing.
    s.keys("c");
    s.keys("A.TXT\r");
    EXPECT_EQ(s.row(24), KEYS_LINE);
    EXPECT_TRUE(many.exists("A.TXT"));
    s.keys("q");
    EXPECT_TRUE(s.ended());

    Session t;
    none.write(".profile", "hidden");
    std::filesystem::create_directory(none.file(".config"));
    t.map_drive('C', none.path());
    t.start();
    EXPECT_EQ(t.row(1), "Drive = C          No. of Bytes Used = 0                 Number of Files =   0");
    for (int r = 3; r <= 23; r++) EXPECT_EQ(t.row(r), "");
}

// One key sequence and where it must leave the list of 30 files. The selected entry is top + row,
// with row from 0 to 20.
struct KeyCase {
    const char* what;
    std::vector<Key> keys;
    int top;  // entry on row 3
    int row;  // selected window row
};

class BrowserKeys : public Browser, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BrowserKeys, MoveTheSelection) {
    harness::TempFolder c;
    numbered_files(c, 30);
    start_on(c);
    // The keys are put in one after another before the single run, so the checks see the position
    // after the last of them.
    for (Key k : GetParam().keys) s.press(k);
    s.run();
    EXPECT_EQ(s.row(3), numbered_row(GetParam().top));
    EXPECT_EQ(bright_row(s), 3 + GetParam().row);
    EXPECT_EQ(s.row(3 + GetParam().row), numbered_row(GetParam().top + GetParam().row));
    EXPECT_EQ(s.cursor_row(), 3 + GetParam().row);
}

// PgDn moves the top by 21 and keeps the row: Down, PgDn gives top 21, row 1, entry 22. F2 puts
// the last entry at the bottom: 9 + 20 = 29. Down on the bottom row scrolls instead: after End,
// two of them give top 2, still row 20. The tests are named by index because the descriptions hold
// blanks, which a test name may not.
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserKeys,
    ::testing::Values(KeyCase{"down", {Key::Down, Key::Down, Key::Down}, 0, 3},
                      KeyCase{"up at the first file", {Key::Up}, 0, 0},
                      KeyCase{"up", {Key::Down, Key::Down, Key::Up}, 0, 1},
                      KeyCase{"page down", {Key::Down, Key::PgDn}, 21, 1},
                      KeyCase{"page up", {Key::PgDn, Key::PgUp}, 0, 0},
                      KeyCase{"last file", {Key::F2}, 9, 20},
                      KeyCase{"first file", {Key::F2, Key::F1}, 0, 0},
                      KeyCase{"window bottom", {Key::End}, 0, 20},
                      KeyCase{"window top", {Key::End, Key::Home}, 0, 0},
                      KeyCase{"scrolls at the bottom", {Key::End, Key::Down, Key::Down}, 2, 20}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Browser, KeysWithoutACommandAreAnsweredWithAMessage) {
    harness::TempFolder c;
    numbered_files(c, 3);
    start_on(c);
    s.key(Key::Down);
    for (Key k : {Key::F3, Key::Left}) {
        s.key(k);
        EXPECT_EQ(s.row(24), "Incorrect Command Character Entered.  Press ESC :");
        s.key(Key::Esc);
        EXPECT_EQ(s.row(24), KEYS_LINE);
        EXPECT_EQ(bright_row(s), 4);
    }
    s.keys("x");
    EXPECT_EQ(s.row(24), "Incorrect Command Character Entered.  Press ESC :");
}

TEST_F(Browser, FindSelectsTheFirstNameNotLessThanTheAnswer) {
    harness::TempFolder c;
    numbered_files(c, 30);
    c.write("LETTER.TXT", "x");
    stamp(c, "LETTER.TXT", 1990, 3, 1);
    start_on(c);
    s.keys("f");
    EXPECT_EQ(s.row(0), "Filename to Search for :");
    EXPECT_EQ(s.character_at(3, 1), 'F') << "the command letter beside the selection";
    EXPECT_EQ(s.attribute_at(3, 1), 0x0F);
    // Case does not matter in the answer. Entry 12 is already in the window, so the selection
    // moves to it and the list does not scroll.
    s.keys("f0012\r");
    EXPECT_EQ(bright_row(s), 3 + 12);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(s.character_at(3, 1), ' ');
    // The f is the command and z the answer. No name reaches Z, so the last file is taken; entry
    // 30 lies outside the window and is brought to its first row.
    s.keys("fz\r");
    EXPECT_EQ(s.row(3), "     LETTER   TXT       1          03-01-90    12:00:00") << "the last file, on the first row";
    EXPECT_EQ(bright_row(s), 3);
    // The lower-case f is the command, F0001 the answer. Entry 1 is now above the window, so the
    // window moves to it.
    s.keys("fF0001\r");
    EXPECT_EQ(s.row(3), numbered_row(1));
    EXPECT_EQ(bright_row(s), 3);
}

TEST_F(Browser, OnAnEmptyListFindMovesNothingAndFileCommandsRefuse) {
    harness::TempFolder c;
    start_on(c);
    s.keys("fabc\r");
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(bright_row(s), -1);
    // The four commands that act on a selected file. After Esc the command letter beside the first
    // row must be gone as well.
    for (const char* letter : {"n", "d", "c", "v"}) {
        s.keys(letter);
        EXPECT_EQ(s.row(24), "No Files Listed.  Press ESC :") << letter;
        s.key(Key::Esc);
        EXPECT_EQ(s.row(0), COMMAND_LINE);
        EXPECT_EQ(s.character_at(3, 1), ' ');
    }
}

TEST_F(Browser, ReadDirStacksATableAndF5ReturnsWithoutReadingAgain) {
    harness::TempFolder a, b;
    numbered_files(a, 30);
    b.write("B.TXT", "b");
    stamp(b, "B.TXT", 1990, 3, 1);
    s.map_drive('A', a.path());
    s.map_drive('B', b.path());
    s.set_default_drive('A');
    s.start();
    // Leaves A at top 21, row 5, which is entry 26, so that a position remembered for A would show
    // after F5.
    s.key(Key::PgDn);
    s.key(Key::Down, 5);
    ASSERT_EQ(bright_row(s), 3 + 5);
    s.keys("r");
    EXPECT_EQ(s.row(0), "Enter Drive Letter :");
    s.keys("b\r");
    EXPECT_EQ(s.rows(1, 4), (Rows{
                                "Drive = B          No. of Bytes Used = 1024              Number of Files =   1",
                                HEADER,
                                "     B        TXT       1          03-01-90    12:00:00",
                                "",
                            }));
    EXPECT_EQ(bright_row(s), 3);
    // The default drive follows the table on show: B here, and A again after F5.
    EXPECT_EQ(s.default_drive_letter(), 'B');
    // Reading A again would give 31 files; the 30 files and 30 x 1024 = 30720 bytes below show
    // that the stored table is used.
    a.write("NEW.TXT", "written while B is shown");
    s.key(Key::F5);
    EXPECT_EQ(s.row(1), "Drive = A          No. of Bytes Used = 30720             Number of Files =  30")
        << "the table of A is shown as it was read";
    EXPECT_EQ(s.row(3), numbered_row(0)) << "the position is not kept per table";
    EXPECT_EQ(bright_row(s), 3);
    EXPECT_EQ(s.default_drive_letter(), 'A');
    EXPECT_EQ(s.row(0), COMMAND_LINE);
}

// The position is not kept per table: F5 keeps it while it points into the
// table that comes back, and puts it at the first row otherwise.
TEST_F(Browser, F5KeepsThePositionOnlyInsideTheTableThatComesBack) {
    harness::TempFolder empty, c, b;
    numbered_files(c, 3);
    numbered_files(b, 30);
    s.map_drive('A', empty.path());
    s.map_drive('B', b.path());
    s.map_drive('C', c.path());
    s.set_default_drive('C');
    s.start();
    // Position in B's 30 files before F5, and the row expected in C's 3. Entry 2 is C's last and
    // is kept; entry 3 is one past the end, and entry 25, reached by scrolling, is far past it, so
    // both go to the first row.
    struct Case {
        int downs, row_after;
    } cases[] = {{2, 2}, {3, 0}, {25, 0}};
    for (const Case& k : cases) {
        // Each round stacks B on C and F5 takes it off again, so the next round starts from C's
        // table alone.
        s.keys("rb\r");
        s.key(Key::Down, k.downs);
        s.key(Key::F5);
        EXPECT_EQ(s.row(1), "Drive = C          No. of Bytes Used = 3072              Number of Files =   3");
        EXPECT_EQ(bright_row(s), 3 + k.row_after) << k.downs;
        EXPECT_EQ(s.cursor_row(), 3 + k.row_after) << k.downs;
    }
    // C's table is the last one here, so F5 brings the exit question and n declines it. Then A,
    // which is empty, and B are stacked on C.
    s.key(Key::F5);
    s.keys("n");
    s.keys("ra\r");
    s.keys("rb\r");
    // Entry 4 is valid in B, but the empty table of A has no valid position at all, so after F5 no
    // row may be bright.
    s.key(Key::Down, 4);
    s.key(Key::F5);
    EXPECT_EQ(s.row(1), "Drive = A          No. of Bytes Used = 0                 Number of Files =   0");
    for (int r = 3; r <= 23; r++) EXPECT_EQ(s.row(r), "") << r;
    EXPECT_EQ(bright_row(s), -1);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
}

TEST_F(Browser, ReadDirRefusesLettersOfNoDrive) {
    harness::TempFolder c;
    numbered_files(c, 3);
    start_on(c);
    // Only C is mapped, so i and d name no drive here, while a bare Enter and a digit give no
    // letter at all.
    for (const char* answer : {"i\r", "\r", "d\r", "1\r"}) {
        s.keys("r");
        s.keys(answer);
        EXPECT_EQ(s.row(24), "Incorrect Drive Specifier.  Press ESC :") << answer;
        s.key(Key::Esc);
        EXPECT_EQ(s.row(0), COMMAND_LINE);
        EXPECT_EQ(s.row(1), "Drive = C          No. of Bytes Used = 3072              Number of Files =   3");
    }
    s.keys("r");
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), COMMAND_LINE) << "F5 cancels the prompt";
    // A colon after the letter is accepted. The same drive is read into a second table, so row 1
    // looks no different; the two F5 keys that follow tell the depth, the first closing this table
    // and the second reaching the exit question.
    s.keys("rc:\r");
    EXPECT_EQ(s.row(1), "Drive = C          No. of Bytes Used = 3072              Number of Files =   3");
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), COMMAND_LINE) << "the table read from c: is closed; the first stays";
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), "EXIT TO DOS :  Yes, No []") << "no table was pushed for the refused letters";
}

TEST_F(Browser, F5OnTheFirstTableAsksBeforeLeaving) {
    harness::TempFolder c;
    numbered_files(c, 3);
    start_on(c);
    s.key(Key::Down);
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), "EXIT TO DOS :  Yes, No []");
    s.keys("n");
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(bright_row(s), 4);
    // The second F5 answers the question the first one brought, and counts as No.
    s.key(Key::F5);
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_FALSE(s.ended());
    s.key(Key::F5);
    s.keys("y");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.exit_status(), 0);
}

TEST_F(Browser, HelpReadsTheStartDriveAndPutsThePageBackExactly) {
    harness::TempFolder a, b;
    numbered_files(a, 30);
    // A decoy: the argument " a" makes A the drive shown while B stays the drive the program was
    // started from, and the help must come from B.
    a.write("ZADIVI.HLP", "%the help file of the drive shown%\r\n");
    b.write("ZADIVI.HLP", "%Browser help%\r\nKeys%  move%\r\n#%Section one%\r\n");
    s.map_drive('A', a.path());
    s.map_drive('B', b.path());
    s.set_default_drive('B');
    s.start(" a");
    // Scrolls and moves off the first row, so that a page drawn afresh from the top would differ
    // from the one saved below.
    s.key(Key::PgDn);
    s.key(Key::Down, 4);
    Rows before = s.rows(0, 24);
    // Text and attributes are saved separately, since the rows compared as text would not show a
    // lost highlight.
    std::vector<std::string> attributes;
    for (int r = 0; r < 25; r++) attributes.push_back(s.attributes(r));
    int row = s.cursor_row(), column = s.cursor_column();

    s.keys("h");
    EXPECT_EQ(s.rows(0, 2), (Rows{"     Browser help", "     Keys  move", ""}));
    // The % marks are not shown but switch the attribute: the four letters of Keys have one, the
    // six characters after the mark another.
    EXPECT_EQ(s.attributes(1).substr(5, 10), "BBBB......");
    EXPECT_EQ(s.row(24), "               Press ESC when you are done with the Help Screen");
    s.keys("x");
    s.key(Key::F1);
    EXPECT_EQ(s.row(0), "     Browser help") << "keys other than Esc do nothing";
    s.key(Key::Esc);
    EXPECT_EQ(s.rows(0, 24), before);
    for (int r = 0; r < 25; r++) EXPECT_EQ(s.attributes(r), attributes[r]) << "row " << r;
    EXPECT_EQ(s.cursor_row(), row);
    EXPECT_EQ(s.cursor_column(), column);
    EXPECT_EQ(s.character_at(row, 1), ' ') << "no command letter beside the selection";
    EXPECT_EQ(s.default_drive_letter(), 'A');
    s.keys("q");
    // Quitting puts back the default drive the program was started with.
    EXPECT_EQ(s.default_drive_letter(), 'B');
}

// The help file is looked for beside the program's own file first (the path
// DOS 3 puts after the environment), then on the start drive.
TEST_F(Browser, HelpIsFoundBesideTheProgramThenOnTheStartDrive) {
    struct Case {
        const char* program;  // as DOS names it; "" for none
        const char* shown;    // row 0 of the help screen
    };
    const Case cases[] = {
        {"D:\\KZ.EXE", "     Beside the program"},
        {"d:\\kz.exe", "     Beside the program"},
        {"D:\\UTIL\\KZ.EXE", "     On the start drive"},  // no such folder on the drive: the start drive
        {"E:\\KZ.EXE", "     On the start drive"},         // no such drive
        {"", "     On the start drive"},
    };
    // The folders and the session are new for each case, because the program path has to be set
    // before the start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        harness::TempFolder start, programs;
        start.write("A.TXT", "a");
        start.write("ZADIVI.HLP", "%On the start drive%\r\n");
        programs.write("ZADIVI.HLP", "%Beside the program%\r\n");
        programs.write("KZ.EXE", "");
        Session session;
        session.map_drive('C', start.path());
        session.map_drive('D', programs.path());
        session.set_default_drive('C');
        session.pc().set_program_path(c.program);
        session.start();
        session.keys("h");
        EXPECT_EQ(session.row(0), c.shown);
        session.key(Key::Esc);
        // Reading the help from D must not leave D as the default drive.
        EXPECT_EQ(session.default_drive_letter(), 'C');
    }
    harness::TempFolder start, programs;
    // This folder has no KZ.EXE, and the help is still found: the folder of the program path
    // counts, not the program file.
    programs.write("ZADIVI.HLP", "%Beside the program%\r\n");
    s.map_drive('D', programs.path());
    s.pc().set_program_path("D:\\KZ.EXE");
    start_on(start);
    s.keys("h");
    EXPECT_EQ(s.row(0), "     Beside the program") << "with none on the start drive";
}

}  // namespace
