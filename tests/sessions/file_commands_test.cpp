// Rename, Delete and Copy on real host files: the prompts and questions, the
// bytes and times the files end up with, the messages, and how the list
// follows each change.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/harness/text_end_cases.h"
#include "tests/sessions/listed_files.h"
#include "tests/programs/scratch_programs.h"

using harness::Key;
using harness::Session;
using sessions::listed;
using browser_lines::COMMAND_LINE;
using browser_lines::KEYS_LINE;
using browser_lines::message;
using harness::DESTINATION_QUESTION;

namespace {

const char LETTER[] = "Dear Sir,\r\nthank you for your letter.\r\n\x1a";

// Gives whole seconds, the unit the tests compare; a fraction the host keeps is dropped.
time_t modified(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtime;
}

// Sets the access time along with the modification time. Tests call it before the session starts,
// so the program sees the file already dated.
void set_modified(const std::string& path, time_t when) {
    struct utimbuf times {when, when};
    utime(path.c_str(), &times);
}

// The host files of a folder, sorted.
std::vector<std::string> names_in(const harness::TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    // The directory iterator promises no order, so without the sort a comparison with a literal
    // list could fail by chance.
    std::sort(names.begin(), names.end());
    return names;
}

// DOS keeps times in two-second steps.
time_t dos_step(time_t t) { return t - t % 2; }

// The window row drawn bright, or -1.
int bright_row(const Session& s) {
    // The 21 rows of the window are screen rows 3 to 23, and an attribute 'B' anywhere in a row
    // counts as bright. The search stops at the first such row.
    for (int r = 0; r < 21; r++) {
        if (s.attributes(3 + r).find('B') != std::string::npos) return r;
    }
    return -1;
}

// The drive is mapped and made the default before the program starts, so its first list is that of
// the folder. Files written beforehand are in that list.
void start_on(Session& s, const harness::TempFolder& a) {
    s.map_drive('A', a.path());
    s.set_default_drive('A');
    s.start();
}

// The source is the file under the bar. The helper stops after Enter, so the caller must deal with
// what comes next: the question, a message or the command line.
void copy(Session& s, const std::string& destination) {
    s.keys("c");
    s.keys(destination + "\r");
}

// Folders a and b stand for drives A and B. A test fills a folder first and then calls start(),
// which puts the bar on the first name in sorted order; that is why LETTER.TXT, the usual source,
// sorts before the other files in most tests.
class FileCommands : public ::testing::Test {
protected:
    // B is mapped for every test but read only by those that ask for it; A is mapped later, by
    // start().
    void SetUp() override { s.map_drive('B', b.path()); }

    std::vector<std::string> window() const { return sessions::window(s); }
    int bright_row() const { return ::bright_row(s); }
    void start() { start_on(s, a); }
    // The member hides the free function of the same name, so the call needs the leading "::", as
    // it does in tests that run a session of their own.
    void copy(const std::string& destination) { ::copy(s, destination); }

    // Members are destroyed in reverse order, so the session goes before the folders its drives
    // are mapped to.
    harness::TempFolder a, b;
    Session s;
};

// Copy

TEST_F(FileCommands, CopyMakesANewFileWithTheSourcesBytesAndTime) {
    a.write("LETTER.TXT", LETTER);
    set_modified(a.file("LETTER.TXT"), 1000000001);
    start();
    copy("NEW.TXT");
    EXPECT_EQ(a.read("NEW.TXT"), LETTER);
    EXPECT_EQ(modified(a.found("NEW.TXT")), dos_step(1000000001));
    EXPECT_EQ(window(), (std::vector<std::string>{"LETTER.TXT", "NEW.TXT"})) << "the drive's table is read again";
    EXPECT_EQ(bright_row(), 0);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(s.row(1).substr(0, 9), "Drive = A");
    EXPECT_NE(s.row(1).find("Number of Files =   2"), std::string::npos);
}

TEST_F(FileCommands, ReplaceLeavesExactlyTheSourcesBytesAndTime) {
    a.write("LETTER.TXT", LETTER);
    a.write("OLD.TXT", std::string(5000, 'x'));
    set_modified(a.file("LETTER.TXT"), 1000000001);
    start();
    copy("OLD.TXT");
    EXPECT_EQ(s.row(0), DESTINATION_QUESTION);
    s.keys("r");
    EXPECT_EQ(a.read("OLD.TXT"), LETTER);
    EXPECT_EQ(modified(a.file("OLD.TXT")), dos_step(1000000001));
    EXPECT_EQ(s.row(0), COMMAND_LINE);
}

// The source's bytes begin where the old text ends. In the first case 10 of 11 old bytes stay and
// the 40 of LETTER follow, 50 in all, with the only mark at the end. A destination that is empty
// or holds just a mark becomes equal to the source.
TEST_F(FileCommands, AppendWritesOverTheEndOfTextMark) {
    struct Case {
        const char* old_text;
        const char* kept;  // what stays in front of the source's bytes
    };
    const Case cases[] = {
        {"Old text\r\n\x1a", "Old text\r\n"},
        {"Old text\r\n", "Old text\r\n"},       // no mark: every byte stays
        {"\x1a", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old_text);
        harness::TempFolder folder;
        folder.write("LETTER.TXT", LETTER);
        folder.write("OLD.TXT", c.old_text);
        // The time is even, so the two-second step cannot alter it, and it lies far from that of
        // the source, which has just been written.
        set_modified(folder.file("OLD.TXT"), 900000000);
        Session session;
        start_on(session, folder);
        ::copy(session, "OLD.TXT");
        session.keys("a");
        EXPECT_EQ(folder.read("OLD.TXT"), std::string(c.kept) + LETTER);
        EXPECT_EQ(modified(folder.file("OLD.TXT")), 900000000) << "an appended file keeps its own time";
        EXPECT_EQ(folder.read("LETTER.TXT"), LETTER);
    }
}

// The end of text that Append writes over is looked for in the last 128
// bytes of the destination only, whatever the memory: with one table, and
// with two full tables stacked over it, each destination of 100,000 bytes
// becomes the same file.
TEST(AppendEnd, IsTheSameWithOneTableOrTwoFullTablesAbove) {
    for (bool stacked : {false, true}) {
        SCOPED_TRACE(stacked ? "two full tables stacked" : "one table");
        harness::TempFolder c, full_a, full_b;
        for (int i = 0; i < 300; i++) {
            full_a.write("A" + std::to_string(1000 + i) + ".TXT", "a");
            full_b.write("B" + std::to_string(1000 + i) + ".TXT", "b");
        }
        c.write("XYZ.TXT", "xyz");
        for (const harness::TextEndCase& k : harness::text_end_cases()) c.write(k.name, k.bytes());
        Session s;
        s.map_drive('A', full_a.path());
        s.map_drive('B', full_b.path());
        s.map_drive('C', c.path());
        s.set_default_drive('C');
        s.start();
        // Reading A, B and then C again puts a new table of C on top, so the copies start from the
        // same list in both runs, but with the two 300-file tables beneath it.
        if (stacked) {
            s.keys("ra\r");
            s.keys("rb\r");
            s.keys("rc\r");
        }
        // The bar has to be moved to XYZ.TXT, since the destinations are in the same list. It is
        // set once, so every copy in the loop relies on the bar staying on that file while the
        // table is read again.
        s.keys("fxyz\r");
        for (const harness::TextEndCase& k : harness::text_end_cases()) {
            ::copy(s, k.name);
            s.keys("a");
        }
        // The keys line shows that no error message is waiting after the last append.
        EXPECT_EQ(s.row(24), KEYS_LINE);
        for (const harness::TextEndCase& k : harness::text_end_cases()) {
            std::string now = c.read(k.name);
            // The source is three bytes without a mark, so the size is exact: a text end at 99,900
            // must give 99,903 bytes. Old bytes left behind the new text would make the file
            // longer.
            EXPECT_EQ(now.size(), k.text_end + 3) << k.name;
            EXPECT_EQ(now.substr(k.text_end), "xyz") << k.name;
        }
    }
}

// The same file is recognised with a drive letter, with a trailing dot and in lower case. The
// refusal comes straight after the name, with no question, although the destination exists.
TEST_F(FileCommands, NoFileIsCopiedToItself) {
    a.write("LETTER.TXT", LETTER);
    start();
    for (const char* same : {"LETTER.TXT", "A:LETTER.TXT", "LETTER.TXT.", "a:letter.txt"}) {
        SCOPED_TRACE(same);
        copy(same);
        EXPECT_EQ(s.row(24), message("Cannot Copy a File to Itself"));
        s.key(Key::Esc);
        EXPECT_EQ(s.row(24), KEYS_LINE);
        EXPECT_EQ(s.row(0), COMMAND_LINE);
        EXPECT_EQ(a.read("LETTER.TXT"), LETTER);
    }
}

TEST_F(FileCommands, DestinationQuestionHelpsRefusesAndQuits) {
    a.write("zadivi.hlp", "%browser%\r\n#\r\n#%DESTINATION HELP%\r\n#%viewer%\r\n");
    a.write("LETTER.TXT", LETTER);
    a.write("OLD.TXT", "old");
    start();
    copy("OLD.TXT");
    s.keys("h");
    EXPECT_EQ(s.row(0), "     DESTINATION HELP");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(0), DESTINATION_QUESTION) << "the question is still there after the help screen";
    s.keys("z");
    EXPECT_EQ(s.row(24), message("Invalid Command Character Entered"));
    s.key(Key::Esc);
    EXPECT_EQ(s.row(0), DESTINATION_QUESTION);
    EXPECT_EQ(s.row(24), KEYS_LINE);
    s.key(Key::Left);
    EXPECT_EQ(s.row(24), message("Invalid Command Character Entered")) << "an extended key other than F5";
    s.key(Key::Esc);
    s.keys("q");
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    copy("OLD.TXT");
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(a.read("OLD.TXT"), "old");
}

TEST_F(FileCommands, CopyToAnotherDriveReadsItsOlderTableAgain) {
    a.write("LETTER.TXT", LETTER);
    b.write("OTHER.TXT", "other");
    start();
    // The tables are now A, B and A again from the bottom up, so the copy runs from the top one
    // while B's table, read before NEW.TXT existed, lies beneath.
    s.keys("r");
    s.keys("B\r");
    s.keys("r");
    s.keys("A\r");
    copy("B:NEW.TXT");
    EXPECT_EQ(b.read("NEW.TXT"), LETTER);
    EXPECT_EQ(window(), (std::vector<std::string>{"LETTER.TXT"}));
    // F5 closes the top table and shows B's, which must list the new file without another Read
    // Dir.
    s.key(Key::F5);
    EXPECT_EQ(s.row(1).substr(0, 9), "Drive = B");
    EXPECT_EQ(window(), (std::vector<std::string>{"NEW.TXT", "OTHER.TXT"}));
}

// Two drive letters on one folder (one host folder mapped as B and as D, as
// SUBST makes on DOS): a change through D marks the tables of B too, which
// show it when they are shown again. Rename, copy and the viewer's put.
TEST_F(FileCommands, AChangeThroughOneLetterReachesTheTablesOfAnotherOnTheFolder) {
    b.write("OLD.TXT", "old\r\n");
    s.map_drive('D', b.path());
    // The session is started by hand because the fixture's start() would make A the default drive.
    s.set_default_drive('B');
    s.start();
    s.keys("r");
    s.keys("D\r");
    s.keys("n");
    s.keys("renamed.txt\r");
    s.key(Key::F5);
    // If F5 had not gone back to B, the window would be that of D and prove nothing about the
    // older table, so the test stops here.
    ASSERT_EQ(s.row(1).substr(0, 9), "Drive = B");
    EXPECT_EQ(window(), (std::vector<std::string>{"RENAMED.TXT"})) << "rename through D";

    s.keys("r");
    s.keys("D\r");
    copy("D:COPY.TXT");
    s.key(Key::F5);
    EXPECT_EQ(window(), (std::vector<std::string>{"COPY.TXT", "RENAMED.TXT"})) << "copy through D";

    s.keys("r");
    s.keys("D\r");
    // Both files listed by now hold the same bytes, so the viewer shows the same text whichever
    // one the bar is on.
    s.keys("v");
    s.key(Key::F3);
    s.keys("p");
    s.keys("d:put.txt\r");
    s.keys("q");
    s.key(Key::F5);
    EXPECT_EQ(window(), (std::vector<std::string>{"COPY.TXT", "PUT.TXT", "RENAMED.TXT"})) << "put through D";
    // Put adds the end-of-text mark behind the marked line, which the file on disk did not have.
    EXPECT_EQ(b.read("PUT.TXT"), "old\r\n\x1a");
}

TEST_F(FileCommands, MissingSourceLeavesTheDestinationAlone) {
    a.write("LETTER.TXT", LETTER);
    a.write("OLD.TXT", "old");
    start();
    // The file is removed behind the program's back after the list was read, so the list still
    // offers it as a source.
    std::remove(a.file("LETTER.TXT").c_str());
    // The source is tried before the user is asked about OLD.TXT: the message appears without a
    // question, and neither an existing destination nor a new one is touched.
    copy("OLD.TXT");
    EXPECT_EQ(s.row(24), message("Could not Open Source File"));
    s.key(Key::Esc);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(a.read("OLD.TXT"), "old");
    copy("NEW.TXT");
    s.key(Key::Esc);
    EXPECT_FALSE(a.exists("NEW.TXT"));
}

TEST_F(FileCommands, WildcardDestinationIsNotCreated) {
    a.write("LETTER.TXT", LETTER);
    start();
    for (const char* name : {"NEW?.TXT", "NEW.T?T"}) {
        SCOPED_TRACE(name);
        copy(name);
        EXPECT_EQ(s.row(24), message("Wildcards are not Allowed Here"));
        s.key(Key::Esc);
    }
    EXPECT_EQ(window(), (std::vector<std::string>{"LETTER.TXT"}));
    // The host folder is checked as well as the window, so a file created under some other name
    // would be noticed.
    EXPECT_EQ(names_in(a), (std::vector<std::string>{"LETTER.TXT"}));
}

TEST_F(FileCommands, ReadOnlyDestinationIsNotChanged) {
    harness::TempFolder folder;
    folder.write("LETTER.TXT", LETTER);
    // The old text ends in a mark, the very byte Append writes over, so even an append that
    // stopped early would change the contents.
    folder.write("OLD.TXT", "old\x1a");
    chmod(folder.file("OLD.TXT").c_str(), 0444);
    Session session;
    start_on(session, folder);
    ::copy(session, "OLD.TXT");
    // Refused before the question: neither Append nor Replace could change it.
    EXPECT_EQ(session.row(24), message("Could not Create File"));
    session.key(Key::Esc);
    EXPECT_EQ(folder.read("OLD.TXT"), "old\x1a");
    EXPECT_EQ(session.row(0), COMMAND_LINE);
}

// Rename

TEST_F(FileCommands, RenamedFileMovesToItsPlaceAndTheBarStays) {
    a.write("BETA.TXT", "b");
    a.write("LETTER.TXT", LETTER);
    a.write("ZED.TXT", "z");
    start();
    s.key(Key::Down);
    s.keys("n");
    EXPECT_EQ(s.row(0), "Enter New Filename :");
    s.keys("ALPHA.TXT\r");
    EXPECT_EQ(window(), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT", "ZED.TXT"}));
    // The bar keeps its row, not its file: LETTER.TXT was on row 1 and moves to the top as
    // ALPHA.TXT, so row 1 now shows BETA.TXT.
    EXPECT_EQ(bright_row(), 1);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(a.read("ALPHA.TXT"), LETTER);
    EXPECT_FALSE(a.exists("LETTER.TXT"));
}

TEST_F(FileCommands, RenamedEntryShowsTheNameOnDisk) {
    struct Case {
        const char* typed;
        const char* on_disk;  // as listed
        const char* host;     // the host's name of it: in lower case
    };
    const Case cases[] = {
        {"alpha.txt", "ALPHA.TXT", "alpha.txt"},
        {"ABCDEFGHI.TX", "ABCDEFGH.TX", "abcdefgh.tx"},  // the prompt takes 12 characters
        {"A:NEW.TXT", "NEW.TXT", "new.txt"},
        {"?ETTER.DOC", "LETTER.DOC", "letter.doc"},
        {"NOEXT", "NOEXT", "noext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        harness::TempFolder folder;
        folder.write("LETTER.TXT", LETTER);
        Session session;
        start_on(session, folder);
        session.keys("n");
        session.keys(std::string(c.typed) + "\r");
        EXPECT_EQ(names_in(folder), (std::vector<std::string>{c.host}));
        EXPECT_EQ(folder.read(c.on_disk), LETTER);
        EXPECT_EQ(listed(session, 0), c.on_disk);
    }
}

TEST_F(FileCommands, RenameToAnExistingNameIsRefused) {
    a.write("LETTER.TXT", LETTER);
    a.write("OTHER.TXT", "other");
    start();
    s.keys("n");
    s.keys("OTHER.TXT\r");
    EXPECT_EQ(s.row(24), message("Could not Rename File"));
    s.key(Key::Esc);
    EXPECT_EQ(window(), (std::vector<std::string>{"LETTER.TXT", "OTHER.TXT"}));
    EXPECT_EQ(a.read("LETTER.TXT"), LETTER);
    EXPECT_EQ(a.read("OTHER.TXT"), "other");
    // The second try leaves the prompt with F5, which must drop the rename without a message.
    s.keys("n");
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(window(), (std::vector<std::string>{"LETTER.TXT", "OTHER.TXT"}));
}

// Delete

std::string numbered(int i) {
    // Two digits keep the sorted list in number order, F02 before F10, so an index is also a place
    // in the list. This holds up to F99.
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.TXT", i);
    return name;
}

// Files F00.TXT ... with F(i) holding i bytes: F00 counts 0 bytes used, every
// other file 1024.
void write_numbered(const harness::TempFolder& folder, int count) {
    for (int i = 0; i < count; i++) folder.write(numbered(i), std::string(i, 'x'));
}

// The second count leaves out the empty F00: totals(2, 1) expects 1024 bytes used and 2 files. The
// padding, eight places for the bytes and three for the files, is part of the compared row.
std::string totals(int files, int used_files) {
    char line[100];
    std::snprintf(line, sizeof line, "Drive = A          No. of Bytes Used = %-8u          Number of Files = %3d",
                  static_cast<unsigned>(used_files * 1024), files);
    return line;
}

TEST_F(FileCommands, DeleteAnsweredNoOrF5KeepsTheFile) {
    write_numbered(a, 3);
    start();
    s.keys("d");
    EXPECT_EQ(s.row(0), "DELETE FILE :  Yes, No []");
    s.keys("n");
    s.keys("d");
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(window().size(), 3u);
    EXPECT_TRUE(a.exists("F00.TXT"));
}

// The window holds 21 rows and indexes count from F00. The field `what` also becomes the test's
// name, so it may hold only letters, digits and underscores.
struct DeleteCase {
    const char* what;
    int files;
    std::vector<Key> moves;
    int deleted;                        // index of the file deleted
    int first_listed;                   // index of the file on the first row afterwards
    int listed_rows;                    // rows that show a file afterwards
    int bright;                         // the selected row afterwards, -1: none
};

// GoogleTest finds this by the type's namespace and prints the name instead of the raw bytes of
// the case.
void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.what; }

// FileCommands is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would add a second Test base.
class DeleteCloses : public FileCommands, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteCloses, TheGapOnTheScreen) {
    const DeleteCase& c = GetParam();
    write_numbered(a, c.files);
    start();
    for (Key k : c.moves) s.key(k);
    s.keys("d");
    s.keys("y");
    EXPECT_FALSE(a.exists(numbered(c.deleted)));
    std::vector<std::string> expected;
    // Walks up from the first listed file and leaves out the deleted one until the rows are full.
    // With 23 files, F20 deleted and 21 rows this gives F00 to F19 and then F21, which has moved
    // up under the bar on row 20.
    for (int i = c.first_listed; static_cast<int>(expected.size()) < c.listed_rows; i++) {
        if (i != c.deleted) expected.push_back(numbered(i));
    }
    EXPECT_EQ(window(), expected);
    EXPECT_EQ(bright_row(), c.bright);
    int left = c.files - 1;
    // F00 uses no bytes, so it is taken off while it still exists: 24 files without F23 leave 23,
    // of which 22 count, or 22528 bytes.
    int used = left - (c.deleted == 0 ? 0 : 1);
    EXPECT_EQ(s.row(1), totals(left, used));
    EXPECT_EQ(s.row(0), COMMAND_LINE);
}

// With 23 files, 22 remain after the delete, one more than the window holds, so a file from below
// must fill the last row. With 24, PgDn makes F21 the top and two steps down reach F23 on row 2;
// afterwards F20 is the top and F22 is on that row.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteCloses,
    ::testing::Values(
        // The last file, shown from (21, 2): the window scrolls down and the
        // selection shows the file before it on the same row.
        DeleteCase{"LastFromLaterTop", 24, {Key::PgDn, Key::Down, Key::Down}, 23, 20, 3, 2},
        DeleteCase{"LastFromFirstTop", 3, {Key::Down, Key::Down}, 2, 0, 2, 1},
        DeleteCase{"OnlyFile", 1, {}, 0, 0, 0, -1},
        DeleteCase{"FollowedWithinTheWindow", 23, {}, 0, 0, 21, 0},
        DeleteCase{"FollowedOnTheLastRow", 23, {Key::End}, 20, 0, 21, 20}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.what); });

TEST_F(FileCommands, RefusedDeleteChangesNothing) {
    write_numbered(a, 2);
    // On a POSIX host a file's own mode does not stop its removal from a writable folder, so the
    // refusal has to come from the mode being honoured as read-only.
    chmod(a.file("F01.TXT").c_str(), 0444);
    start();
    s.key(Key::Down);
    s.keys("d");
    s.keys("y");
    EXPECT_EQ(s.row(24), message("Could Not Delete File"));
    s.key(Key::Esc);
    EXPECT_TRUE(a.exists("F01.TXT"));
    EXPECT_EQ(window(), (std::vector<std::string>{"F00.TXT", "F01.TXT"}));
    EXPECT_EQ(bright_row(), 1);
    EXPECT_EQ(s.row(1), totals(2, 1));
}

TEST_F(FileCommands, DeletingAnEmptyFileLeavesTheBytesUsed) {
    write_numbered(a, 2);
    start();
    EXPECT_EQ(s.row(1), totals(2, 1));
    // F00 is under the bar and holds nothing: the number of files falls to 1 while the bytes stay
    // at 1024. The second delete takes F01 and brings both to 0.
    s.keys("d");
    s.keys("y");
    EXPECT_EQ(s.row(1), totals(1, 1));
    s.keys("d");
    s.keys("y");
    EXPECT_EQ(s.row(1), totals(0, 0));
}

// A file that another program put under a listed name, or wrote since the
// table was read, is not the file the user chose: Rename and Delete leave
// it whole, say so, and list what is there now, which they then act on.

const char LISTED[] = "listed text\r\n";
const char CHANGED_MESSAGE[] = "File Changed Since Directory Was Read";
constexpr time_t LISTED_TIME = 1000000000;

// Sets a host file's time to the nanosecond.
void stamp_exactly(const std::string& path, time_t seconds, long nanoseconds) {
    struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct Replacement {
    const char* what;
    std::string bytes;  // what the file under the name holds afterwards
    // Changes the file under the name on the host.
    void (*change)(const harness::TempFolder& folder, const std::string& name, const std::string& bytes);
};

void PrintTo(const Replacement& r, std::ostream* out) { *out << r.what; }

// Another file made beside it and moved over the name, as an editor saves.
void moved_over(const harness::TempFolder& folder, const std::string& name, const std::string& bytes) {
    folder.write("SAVED.TMP", bytes);
    stamp_exactly(folder.file("SAVED.TMP"), LISTED_TIME, 0);
    std::filesystem::rename(folder.file("SAVED.TMP"), folder.file(name));
}

void written_in_place(const harness::TempFolder& folder, const std::string& name, const std::string& bytes) {
    folder.write(name, bytes);
    stamp_exactly(folder.file(name), LISTED_TIME, 0);
}

void written_later(const harness::TempFolder& folder, const std::string& name, const std::string& bytes) {
    folder.write(name, bytes);
    stamp_exactly(folder.file(name), LISTED_TIME + 10, 0);
}

// Rewritten within the same two seconds of DOS's time: only the host's
// finer time tells.
void written_within_the_step(const harness::TempFolder& folder, const std::string& name, const std::string& bytes) {
    folder.write(name, bytes);
    stamp_exactly(folder.file(name), LISTED_TIME, 500000000);
}

void removed(const harness::TempFolder& folder, const std::string& name, const std::string&) {
    std::filesystem::remove(folder.file(name));
}

const Replacement REPLACEMENTS[] = {
    {"AnotherFileOfTheSameSizeAndTime", "LISTED TEXT\r\n", moved_over},
    {"AnotherFileOfAnotherSize", "a new file, longer than the one listed\r\n", moved_over},
    {"WrittenInPlaceToAnotherSize", "short\r\n", written_in_place},
    // Another text of the same size, its time put back to the nanosecond:
    // the same inode, size and time; only the host's change time tells.
    {"WrittenInPlaceWithTheSameSizeAndTime", "LISTED TEXT\r\n", written_in_place},
    {"WrittenInPlaceLaterWithTheSameSize", "LISTED TEXT\r\n", written_later},
    {"WrittenInPlaceWithinTheSameTimeStep", "LISTED TEXT\r\n", written_within_the_step},
};

class ChangedFile : public FileCommands, public ::testing::WithParamInterface<Replacement> {
protected:
    // TARGET.TXT as listed, beside another file that no command touches.
    void start_on_target() {
        a.write("OTHER.TXT", "other\r\n");
        a.write("TARGET.TXT", LISTED);
        stamp_exactly(a.file("TARGET.TXT"), LISTED_TIME, 0);
        start();
        s.key(Key::Down);
        ASSERT_EQ(listed(s, 1), "TARGET.TXT");
    }
    void change() { GetParam().change(a, "TARGET.TXT", GetParam().bytes); }
    // The message, and after it the table read again: the row shows the
    // file there now, and the other file is as it was.
    void expect_refused_and_shown() {
        EXPECT_EQ(s.row(24), message(CHANGED_MESSAGE));
        s.key(Key::Esc);
        EXPECT_EQ(a.read("TARGET.TXT"), GetParam().bytes) << "the file there now is left whole";
        EXPECT_EQ(a.read("OTHER.TXT"), "other\r\n");
        EXPECT_EQ(names_in(a), (std::vector<std::string>{"OTHER.TXT", "TARGET.TXT"}));
        EXPECT_EQ(window(), (std::vector<std::string>{"OTHER.TXT", "TARGET.TXT"}));
        EXPECT_NE(s.row(4).find(std::to_string(GetParam().bytes.size())), std::string::npos) << s.row(4);
        EXPECT_EQ(bright_row(), 1);
        EXPECT_EQ(s.row(0), COMMAND_LINE);
    }
};

TEST_P(ChangedFile, IsNotDeletedUntilItIsListed) {
    start_on_target();
    s.keys("d");
    change();  // while the question waits
    s.keys("y");
    expect_refused_and_shown();
    s.keys("d");
    s.keys("y");
    EXPECT_FALSE(a.exists("TARGET.TXT")) << "the file listed now is the one the user chose";
    EXPECT_EQ(window(), (std::vector<std::string>{"OTHER.TXT"}));
}

TEST_P(ChangedFile, IsNotRenamedUntilItIsListed) {
    start_on_target();
    s.keys("n");
    change();  // while the new name is typed
    s.keys("NEW.TXT\r");
    expect_refused_and_shown();
    s.keys("n");
    s.keys("NEW.TXT\r");
    EXPECT_EQ(a.read("NEW.TXT"), GetParam().bytes);
    EXPECT_EQ(window(), (std::vector<std::string>{"NEW.TXT", "OTHER.TXT"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedFile, ::testing::ValuesIn(REPLACEMENTS),
                         [](const ::testing::TestParamInfo<Replacement>& info) { return std::string(info.param.what); });

// A file gone since the listing is refused as before, and nothing else goes.
TEST_F(FileCommands, AFileGoneSinceTheListingIsRefusedAsBefore) {
    struct Case {
        const char* keys;
        const char* message;
    };
    const Case cases[] = {{"dy", "Could Not Delete File"}, {"nNEW.TXT\r", "Could not Rename File"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        harness::TempFolder folder;
        folder.write("OTHER.TXT", "other\r\n");
        folder.write("TARGET.TXT", LISTED);
        Session session;
        start_on(session, folder);
        session.key(Key::Down);
        removed(folder, "TARGET.TXT", "");
        session.keys(c.keys);
        EXPECT_EQ(session.row(24), message(c.message));
        session.key(Key::Esc);
        EXPECT_EQ(names_in(folder), (std::vector<std::string>{"OTHER.TXT"}));
    }
}

// What kz itself does to a listed file (viewing it, renaming it) leaves it
// the file listed: a later Rename or Delete goes ahead.
TEST_F(FileCommands, AFileViewedAndRenamedIsStillTheOneListed) {
    a.write("TARGET.TXT", LISTED);
    start();
    s.keys("v");
    s.keys("q");
    s.keys("n");
    s.keys("FIRST.TXT\r");
    s.keys("n");
    s.keys("SECOND.TXT\r");
    EXPECT_EQ(a.read("SECOND.TXT"), LISTED);
    s.keys("d");
    s.keys("y");
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_TRUE(names_in(a).empty());
}

// Scratch files

const char* const SCRATCH_CANDIDATES[] = {"#$&0001.TM", "#$&AB", "#$&0001.TMP", "#$&00012", "LETTER.TXT"};

// The candidates are written before the start and the program must really have ended, since the
// folder is examined only for what quitting leaves behind.
void quit_on(Session& s, const harness::TempFolder& a) {
    for (const char* name : SCRATCH_CANDIDATES) a.write(name, "x");
    start_on(s, a);
    s.keys("q");
    ASSERT_TRUE(s.ended());
}

// The pattern has room for 7 name characters and 2 of extension, "?"
// matching any character or a blank.
TEST(ScratchFiles, MatchingFilesGoWhenTheUserQuits) {
    harness::TempFolder a;
    Session s(test_programs::kz_deleting_scratch_files());
    quit_on(s, a);
    // "#$&0001.TM" fills the pattern exactly and "#$&AB" matches with blanks, so both go.
    // "#$&0001.TMP" has a third extension character and "#$&00012" an eighth name character, so
    // they stay, as does LETTER.TXT.
    EXPECT_EQ(names_in(a), (std::vector<std::string>{"#$&0001.TMP", "#$&00012", "LETTER.TXT"}));
}

// The same files and keys with the default program: all five stay, so the deletions above are due
// to the flag.
TEST(ScratchFiles, StayWithoutTheFlag) {
    harness::TempFolder a;
    Session s;
    quit_on(s, a);
    EXPECT_EQ(names_in(a).size(), 5u);
}

}  // namespace
