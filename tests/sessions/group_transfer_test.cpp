// C with tags or on a folder, and M: one question for the group, each file
// copied as Copy copies one, a moved file's source deleted only once its
// copy is whole, a folder copied or moved with everything inside, the
// existing destination asked about with a choice for the rest of the
// group, and F5 stopping the group between files. After every session the
// files are compared: none is lost, none is left partial.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/folder_files.h"
#include "tests/sessions/listed_files.h"

using harness::Key;
using harness::Session;
using sessions::files_below;
using sessions::window;
using Names = std::vector<std::string>;
using browser_lines::KEYS_LINE;

namespace {

namespace fs = std::filesystem;


class Transfer : public ::testing::Test {
protected:
    void SetUp() override {
        c.write("A.TXT", "aaaa");
        c.write("B.TXT", "bbbbbb");
        c.write("C.TXT", "cc");
        fs::create_directories(c.file("TREE/INNER"));
        c.write("TREE/ONE.TXT", "1");
        c.write("TREE/INNER/TWO.TXT", "22");
        fs::create_directories(b.file("DOCS"));
    }

    void start(int64_t b_quota = -1) {
        s.map_drive('C', c.path());
        s.map_drive('B', b.path());
        if (b_quota >= 0) s.pc().set_drive_quota('B', static_cast<uint64_t>(b_quota));
        s.set_default_drive('C');
        s.start();
    }

    void select(const std::string& name) {
        s.key(Key::F1);
        Names names = window(s);
        for (size_t i = 0; i < names.size() && names[i] != name; i++) s.key(Key::Down);
        ASSERT_EQ(sessions::listed(s, s.cursor_row() - 3), name);
    }

    // Tags the files by name.
    void tag(const Names& names) {
        for (const std::string& name : names) {
            select(name);
            s.keys(" ");
        }
    }

    harness::TempFolder c, b;
    Session s;
};

TEST_F(Transfer, TaggedFilesAreCopiedAfterOneQuestion) {
    start();
    tag({"A.TXT", "C.TXT"});
    s.keys("c");
    EXPECT_EQ(s.row(0), "Copy to :");
    s.keys("B:\\DOCS\r");
    EXPECT_EQ(s.row(0), "COPY 2 FILES, 6 BYTES :  Yes, No []");
    s.keys("y");
    EXPECT_EQ(s.row(24).substr(0, 8), "F1 First") << "the keys line is back";
    EXPECT_EQ(b.read("DOCS/A.TXT"), "aaaa");
    EXPECT_EQ(b.read("DOCS/C.TXT"), "cc");
    EXPECT_FALSE(b.exists("DOCS/B.TXT"));
    EXPECT_EQ(c.read("A.TXT"), "aaaa");
    s.keys("c");
    s.keys("B:\\DOCS\\NEW.TXT\r");
    EXPECT_EQ(s.row(24), "Destination Must be a Folder.  Press ESC :");
    s.key(Key::Esc);
    s.keys("cB:\\DOCS\rn");
    EXPECT_EQ(b.read("DOCS/A.TXT"), "aaaa") << "No leaves everything";
}

TEST_F(Transfer, AFolderIsCopiedAndMovedWhole) {
    start();
    const auto before = files_below(c, sessions::PathCase::UPPER);
    select("TREE");
    s.keys("c");
    s.keys("B:\r");
    EXPECT_EQ(s.row(0), "COPY 2 FILES, 2 FOLDERS, 3 BYTES :  Yes, No []");
    s.keys("y");
    EXPECT_EQ(b.read("TREE/ONE.TXT"), "1");
    EXPECT_EQ(b.read("TREE/INNER/TWO.TXT"), "22");
    EXPECT_EQ(files_below(c, sessions::PathCase::UPPER), before);
    // Moved on one drive into another folder: each file renamed there.
    fs::create_directories(c.file("DEST"));
    s.keys("r");
    s.keys("C\r");
    select("TREE");
    s.keys("m");
    EXPECT_EQ(s.row(0), "Move to :");
    s.keys("DEST\r");
    EXPECT_EQ(s.row(0), "MOVE 2 FILES, 2 FOLDERS, 3 BYTES :  Yes, No []");
    s.keys("y");
    EXPECT_FALSE(fs::exists(c.file("TREE"))) << "the emptied folders are removed";
    EXPECT_EQ(c.read("DEST/TREE/ONE.TXT"), "1");
    EXPECT_EQ(c.read("DEST/TREE/INNER/TWO.TXT"), "22");
    EXPECT_EQ(window(s), (Names{"DEST", "A.TXT", "B.TXT", "C.TXT"}));
    // And to another drive: copied whole, then deleted.
    select("DEST");
    s.keys("mB:\\DOCS\ry");
    EXPECT_FALSE(fs::exists(c.file("DEST")));
    EXPECT_EQ(b.read("DOCS/DEST/TREE/INNER/TWO.TXT"), "22");
    select("A.TXT");
    s.keys("c");
    s.keys("..\r");
    EXPECT_EQ(s.row(24), "Destination Above the Drive's Root.  Press ESC :");
}

// Where far memory cannot hold the list of a folder's files, each file is
// found by searching the folder again (a search first for each), and the
// folder is still copied and moved whole, on one drive and to another.
TEST(TransferWithoutFarMemory, AFolderIsCopiedAndMovedWholeByTheWalkThatSearchesAgain) {
    constexpr int FILES = 12;
    auto folder_searches = [](bool held) {
        harness::TempFolder c, b;
        fs::create_directories(c.file("TREE/INNER"));
        fs::create_directories(c.file("DEST"));
        fs::create_directories(b.file("DOCS"));
        for (int i = 0; i < FILES; i++) c.write("TREE/F" + std::to_string(i) + ".TXT", std::to_string(i));
        c.write("TREE/INNER/TWO.TXT", "22");
        const auto tree = files_below(c, sessions::PathCase::UPPER);
        Session s;
        s.map_drive('C', c.path());
        s.map_drive('B', b.path());
        s.set_default_drive('C');
        if (held) {
            s.pc().set_extended_memory(0);
            s.pc().hold_memory(0x100 + 0x1000);
        }
        s.trace_dos_calls();
        s.start();
        s.key(Key::Down);  // TREE, after DEST
        s.keys("cB:\ry");
        s.keys("mDEST\ry");
        s.key(Key::F1);  // DEST
        s.keys("mB:\\DOCS\ry");
        s.keys("q");
        EXPECT_TRUE(s.ended());
        auto on_b = files_below(b, sessions::PathCase::UPPER);
        for (const auto& [path, bytes] : tree) {
            EXPECT_EQ(on_b[path], bytes) << held << " copied " << path;
            EXPECT_EQ(on_b["DOCS/DEST/" + path], bytes) << held << " moved " << path;
        }
        EXPECT_FALSE(fs::exists(c.file("DEST"))) << held;
        EXPECT_FALSE(fs::exists(c.file("TREE"))) << held;
        int searches = 0;
        for (const std::string& line : s.dos_calls()) searches += line.find(" search_first ????????.??? ") != line.npos;
        return searches;
    };
    EXPECT_GE(folder_searches(true) - folder_searches(false), 3 * FILES) << "the walk searches again for each file";
}

TEST_F(Transfer, AFolderIsNeverCopiedIntoItself) {
    start();
    select("TREE");
    s.keys("c");
    s.keys("TREE\\INNER\r");
    EXPECT_EQ(s.row(24), "Cannot Copy a Folder into Itself.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(files_below(c, sessions::PathCase::UPPER).size(), 5u);
}

// A read-only file is copied as any other, and stops a move before
// anything moves; M of one file may give it a new name.
TEST_F(Transfer, AReadOnlyFileStopsAMoveBeforeAnything) {
    chmod(c.file("B.TXT").c_str(), 0444);
    start();
    tag({"A.TXT", "B.TXT", "C.TXT"});
    s.keys("mB:\r");
    EXPECT_EQ(s.row(24), "B.TXT Is Read-Only, Nothing Moved.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_TRUE(fs::is_empty(b.file("DOCS")));
    EXPECT_EQ(std::distance(fs::directory_iterator(b.path()), fs::directory_iterator()), 1);
    s.keys("cB:\ry");
    EXPECT_EQ(b.read("B.TXT"), "bbbbbb");
    s.keys("*");  // untags the three
    select("A.TXT");
    s.keys("m");
    s.keys("TREE\\RENAMED.TXT\r");
    EXPECT_EQ(s.row(0), "MOVE 1 FILE, 4 BYTES :  Yes, No []");
    s.keys("y");
    EXPECT_EQ(c.read("TREE/RENAMED.TXT"), "aaaa");
    EXPECT_FALSE(c.exists("A.TXT"));
}

// The destination fills up at the third file: the two before are moved,
// the third stays whole at its source, nothing partial is left, and the
// message names it.
TEST_F(Transfer, AMoveWhoseDestinationFillsUpLeavesTheFileAtItsSource) {
    c.write("C.TXT", std::string(100, 'c'));
    start(4 + 6 + 50);
    tag({"A.TXT", "B.TXT", "C.TXT"});
    s.keys("mB:\ry");
    EXPECT_EQ(s.row(24), "Not Enough Room on Disk for File.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(24), "C.TXT Not Copied, 2 of 3 Files Moved.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(b.read("A.TXT"), "aaaa");
    EXPECT_EQ(b.read("B.TXT"), "bbbbbb");
    EXPECT_FALSE(b.exists("C.TXT"));
    EXPECT_FALSE(c.exists("A.TXT"));
    EXPECT_EQ(c.read("C.TXT"), std::string(100, 'c'));
    EXPECT_EQ(window(s), (Names{"TREE", "C.TXT"}));
}

// An existing destination among the group is asked about with one more
// choice: Quit leaves that one and goes on, L replaces it and every later
// one without asking, F5 stops the group there.
TEST_F(Transfer, AnExistingDestinationIsAskedAboutWithAChoiceForTheRest) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) b.write(name, "old");
    start();
    tag({"A.TXT", "B.TXT", "C.TXT"});
    s.keys("cB:\ry");
    EXPECT_EQ(s.row(0), harness::GROUP_DESTINATION_QUESTION);
    s.keys("q");
    EXPECT_EQ(s.row(0), harness::GROUP_DESTINATION_QUESTION);
    s.keys("l");
    EXPECT_EQ(s.row(24).substr(0, 8), "F1 First") << "C.TXT was not asked about";
    EXPECT_EQ(b.read("A.TXT"), "old");
    EXPECT_EQ(b.read("B.TXT"), "bbbbbb");
    EXPECT_EQ(b.read("C.TXT"), "cc");
    // A move stopped with F5 at the question: the file before is moved,
    // the one asked about and the rest stay whole at their sources.
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) b.write(name, "old");
    fs::remove(b.file("A.TXT"));
    s.keys("mB:\ry");
    EXPECT_EQ(s.row(0), harness::GROUP_DESTINATION_QUESTION);
    s.key(Key::F5);
    EXPECT_EQ(s.row(24), "Stopped, 1 of 3 Files Moved.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(b.read("A.TXT"), "aaaa");
    EXPECT_FALSE(c.exists("A.TXT"));
    EXPECT_EQ(b.read("B.TXT"), "old");
    EXPECT_EQ(c.read("B.TXT"), "bbbbbb");
    EXPECT_EQ(c.read("C.TXT"), "cc");
}

// F5 typed while the group runs stops it before the next file.
TEST_F(Transfer, F5StopsAMoveBetweenFiles) {
    start();
    tag({"A.TXT", "B.TXT", "C.TXT"});
    const auto before = files_below(c, sessions::PathCase::UPPER);
    s.keys("mB:\r");
    s.type("y");
    s.press(Key::F5);  // waiting in the keyboard's buffer once the first file is done
    s.run();
    EXPECT_EQ(s.row(24), "Stopped, 1 of 3 Files Moved.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(b.read("A.TXT"), "aaaa");
    EXPECT_FALSE(c.exists("A.TXT"));
    EXPECT_EQ(c.read("B.TXT"), "bbbbbb");
    EXPECT_EQ(c.read("C.TXT"), "cc");
    EXPECT_FALSE(b.exists("B.TXT"));
    EXPECT_EQ(files_below(c, sessions::PathCase::UPPER).size() + 1, before.size());
}

}  // namespace

namespace {

// Drives C and B mapped (B with a quota of bytes where given), C shown.
void start_on(Session& s, const harness::TempFolder& c, const harness::TempFolder& b, int64_t b_quota = -1) {
    s.map_drive('C', c.path());
    s.map_drive('B', b.path());
    if (b_quota >= 0) s.pc().set_drive_quota('B', static_cast<uint64_t>(b_quota));
    s.set_default_drive('C');
    s.start();
}

// A group stopped inside a file: that file is removed at its destination
// and stays whole at its source; the files before it are done.
TEST(LongCopy, AGroupMoveStoppedInsideAFileKeepsItAtItsSource) {
    const std::string big(3 << 20, 'y');
    harness::TempFolder c, b;
    c.write("AA.DAT", big);
    c.write("B.TXT", "bbbb");
    Session s;
    start_on(s, c, b);
    s.keys("*");
    s.keys("mB:\r");
    s.type("y");
    s.press(Key::F5);  // seen once AA.DAT's copy has run a while
    s.run();
    EXPECT_EQ(s.row(24), "Copy Stopped - the File was not Written.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(24), "Stopped, 0 of 2 Files Moved.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_TRUE(fs::is_empty(b.path())) << "nothing partial is left";
    EXPECT_EQ(c.read("AA.DAT"), big);
    EXPECT_EQ(c.read("B.TXT"), "bbbb");
}

// One long copy, untagged, goes by the group's progress: F5 stops it
// between blocks (once it has run about a second and shows how far it is)
// with nothing partial left, and the status row gets the keys line back.
TEST(LongCopy, OneLongCopyStopsAtF5) {
    const std::string big(3 << 20, 'y');
    harness::TempFolder c, b;
    c.write("AA.DAT", big);
    Session s;
    start_on(s, c, b);
    s.key(Key::F1);
    s.keys("c");
    s.type("B:\r");
    s.press(Key::F5);  // seen once the copy has run a while
    s.run();
    EXPECT_EQ(s.row(24), "Copy Stopped - the File was not Written.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(s.row(24), KEYS_LINE);
    EXPECT_TRUE(fs::is_empty(b.path())) << "nothing partial is left";
    EXPECT_EQ(c.read("AA.DAT"), big);
    s.keys("cB:\r");
    EXPECT_EQ(b.read("AA.DAT"), big) << "a copy not stopped is whole";
}

// An append stopped inside its copy, on a disk with room for the appended
// file alone, so that it is written in place over the old file's mark and
// the bytes after it: the old file comes back whole, mark and tail too.
TEST(LongCopy, AnAppendStoppedInPlaceGivesBackTheOldFileWhole) {
    const std::string big(3 << 20, 'y');
    const std::string old = std::string("old text\x1a") + "tail after the mark";
    harness::TempFolder c, b;
    c.write("AA.DAT", big);
    b.write("OLD.TXT", old);
    Session s;
    start_on(s, c, b, static_cast<int64_t>(old.size() + big.size()));
    s.keys(" ");  // AA.DAT tagged: a group of one, which shows progress and stops at F5
    s.keys("cB:OLD.TXT\r");
    s.type("ya");
    s.press(Key::F5);
    s.run();
    EXPECT_EQ(s.row(24), "Copy Stopped - the File was not Written.  Press ESC :");
    s.key(Key::Esc);
    s.key(Key::Esc);
    EXPECT_TRUE(b.read("OLD.TXT") == old) << b.read("OLD.TXT").size() << " bytes";
    EXPECT_EQ(files_below(b, sessions::PathCase::UPPER).size(), 1u) << "no scratch file is left";
}

}  // namespace
