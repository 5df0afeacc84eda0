// Folders in the browser over nested host folders: what a folder's table
// lists, entering folders and "..", F5 back, the file commands inside a
// folder, stale marks of a table of the same folder lower in the stack, and
// the drives' current directories when kz ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/listed_files.h"

using harness::Key;
using harness::Rows;
using harness::Session;
using sessions::window;
using Names = std::vector<std::string>;
using browser_lines::KEYS_LINE;

namespace {

namespace fs = std::filesystem;

class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(c.file("docs/letters"));
        fs::create_directories(c.file("a long folder name"));
        fs::create_directories(c.file("Mixed"));
        fs::create_directories(c.file("MIXED"));
        fs::create_directories(c.file("empty"));
        fs::create_directories(c.file(".hidden"));
        c.write("docs/letters/dear.txt", "Dear Sir,\r\n");
        c.write("docs/notes.txt", "first note\r\n");
        c.write("top.txt", "top\r\n");
        c.write("a long folder name/inside.txt", "inside\r\n");
        fs::create_directory_symlink(outside.path(), c.file("out"));
        outside.write("secret.txt", "secret");
        s.map_drive('C', c.path());
        s.set_default_drive('C');
    }

    // Moves the selection to the listed name (rows of the first window only).
    void select(const std::string& name) {
        s.key(Key::F1);
        Names names = window(s);
        for (size_t i = 0; i < names.size() && names[i] != name; i++) s.key(Key::Down);
        ASSERT_EQ(sessions::listed(s, s.cursor_row() - 3), name);
    }

    void open(const std::string& name) {
        select(name);
        s.key(Key::Enter);
    }

    harness::TempFolder c, outside;
    Session s;
};

TEST_F(Folders, WalkDownAndUpAndBackAgain) {
    s.start();
    // Folders first, each by name; hidden folders and a link out of the
    // drive's folder are not listed, and the root has no "..".
    EXPECT_EQ(window(s), (Names{"ALONGF~1", "DOCS", "EMPTY", "MIXED", "MIXED~1", "TOP.TXT"}));
    EXPECT_EQ(s.row(1), "Drive = C          No. of Bytes Used = 1024              Number of Files =   1");
    EXPECT_EQ(s.row(2).substr(53), "a long folder name") << "a folder's long name, as a file's";
    open("DOCS");
    EXPECT_EQ(s.row(1), "Drive = C:\\DOCS            No. of Bytes Used = 1024      Number of Files =   1");
    EXPECT_EQ(window(s), (Names{"..", "LETTERS", "NOTES.TXT"}));
    EXPECT_EQ(s.row(3), "     ..                 <DIR>");
    open("LETTERS");
    EXPECT_EQ(s.row(1), "Drive = C:\\DOCS\\LETTERS    No. of Bytes Used = 1024      Number of Files =   1");
    EXPECT_EQ(window(s), (Names{"..", "DEAR.TXT"}));
    s.keys("v");  // V on a folder opens it, as Enter does
    EXPECT_EQ(window(s), (Names{"..", "LETTERS", "NOTES.TXT"})) << "\"..\" reads the parent as a new table";
    open("..");
    EXPECT_EQ(window(s), (Names{"ALONGF~1", "DOCS", "EMPTY", "MIXED", "MIXED~1", "TOP.TXT"}));
    open("EMPTY");
    EXPECT_EQ(window(s), (Names{".."}));
    EXPECT_EQ(s.row(1), "Drive = C:\\EMPTY           No. of Bytes Used = 0         Number of Files =   0");
    // F5 goes back down the stack, table by table, without reading.
    const Names back[] = {
        {"ALONGF~1", "DOCS", "EMPTY", "MIXED", "MIXED~1", "TOP.TXT"},
        {"..", "LETTERS", "NOTES.TXT"},
        {"..", "DEAR.TXT"},
        {"..", "LETTERS", "NOTES.TXT"},
        {"ALONGF~1", "DOCS", "EMPTY", "MIXED", "MIXED~1", "TOP.TXT"},
    };
    for (const Names& names : back) {
        s.key(Key::F5);
        EXPECT_EQ(window(s), names);
    }
    EXPECT_EQ(s.row(1), "Drive = C          No. of Bytes Used = 1024              Number of Files =   1");
    open("ALONGF~1");
    EXPECT_EQ(window(s), (Names{"..", "INSIDE.TXT"})) << "a generated name reaches its own folder";
    c.write("a long folder name/a long file name.txt", "x");
    s.keys("rC\r");  // read again: the long name of a file inside the folder
    select("ALONGF~1.TXT");
    EXPECT_EQ(s.row(2).substr(53), "a long file name.txt");
    s.keys("q");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.pc().current_directory('C'), "") << "the drive's directory is put back";
    EXPECT_EQ(s.default_drive_letter(), 'C');
}

// After Enter on a folder or "..", as after every other move, the cursor
// stands beside the selection, on every height of screen.
TEST_F(Folders, TheCursorStaysBesideTheSelection) {
    for (int rows : {25, 43, 50}) {
        Session shown;
        shown.map_drive('C', c.path());
        shown.set_default_drive('C');
        shown.pc().set_screen_rows(rows);
        shown.start();
        for (int i = 0; i < 3; i++) shown.key(Key::Down);
        shown.key(Key::Enter);  // MIXED
        ASSERT_EQ(window(shown), (Names{".."})) << rows;
        EXPECT_EQ(shown.cursor_row(), 3) << rows;
        EXPECT_EQ(shown.cursor_column(), 1) << rows;
        shown.key(Key::Enter);  // ".." reads the root again
        ASSERT_EQ(window(shown), (Names{"ALONGF~1", "DOCS", "EMPTY", "MIXED", "MIXED~1", "TOP.TXT"})) << rows;
        EXPECT_EQ(shown.cursor_row(), 3) << rows;
        EXPECT_EQ(shown.cursor_column(), 1) << rows;
    }
}

// A folder whose name holds a byte from 80h on is a folder as any other.
TEST(FolderNames, AByteFrom80hIsAFoldersOwn) {
    harness::TempFolder c;
    const std::string name = "STR\xE1" "E";
    fs::create_directories(c.file(name));
    c.write(name + "/IN.TXT", "inside\r\n");
    c.write("ZZZ.TXT", "after\r\n");
    Session s;
    s.map_drive('C', c.path());
    s.start();
    EXPECT_EQ(s.row(3).substr(0, 29), "     " + name + std::string(14, ' ') + "<DIR>");
    s.key(Key::Enter);
    EXPECT_EQ(s.row(1).substr(0, 16), "Drive = C:\\" + name);
    EXPECT_EQ(window(s), (Names{"..", "IN.TXT"}));
}

TEST_F(Folders, CommandsActInTheFolderShown) {
    s.start();
    open("DOCS");
    select("NOTES.TXT");
    s.keys("c");
    s.keys("COPY.TXT\r");
    EXPECT_EQ(c.read("docs/COPY.TXT"), "first note\r\n");
    EXPECT_FALSE(c.exists("COPY.TXT"));
    EXPECT_EQ(window(s), (Names{"..", "LETTERS", "COPY.TXT", "NOTES.TXT"}));
    s.keys("c");
    s.keys("C:SAME.TXT\r");  // C's topmost table is this one: the same folder
    EXPECT_EQ(c.read("docs/SAME.TXT"), "first note\r\n");
    select("COPY.TXT");
    s.keys("n");
    s.keys("MOVED.TXT\r");
    EXPECT_TRUE(c.exists("docs/MOVED.TXT"));
    EXPECT_FALSE(c.exists("docs/COPY.TXT"));
    select("MOVED.TXT");
    s.keys("d");
    s.keys("y");
    EXPECT_FALSE(c.exists("docs/MOVED.TXT"));
    select("NOTES.TXT");
    s.keys("v");
    EXPECT_EQ(s.row(1), "first note");
    s.key(Key::F3);
    s.keys("p");
    s.keys("PUT.TXT\r");  // the viewer's put writes in the folder too
    EXPECT_EQ(c.read("docs/PUT.TXT"), "first note\r\n\x1a");
    s.keys("q");
    EXPECT_EQ(window(s), (Names{"..", "LETTERS", "NOTES.TXT", "PUT.TXT", "SAME.TXT"}));
    EXPECT_EQ(c.read("top.txt"), "top\r\n") << "nothing outside the folder changed";
    EXPECT_FALSE(c.exists("PUT.TXT"));
    s.keys("r");
    s.keys("C\r");  // Read Dir of the drive: its current directory, the folder of its topmost table
    EXPECT_EQ(s.row(1), "Drive = C:\\DOCS            No. of Bytes Used = 3072      Number of Files =   3");
}

TEST_F(Folders, FolderRowsRefuseFileCommands) {
    s.start();
    select("DOCS");
    struct Case {
        const char* keys;
        const char* message;
    };
    const Case cases[] = {
        {"n", "Cannot Rename a Folder.  Press ESC :"},
    };
    for (const Case& c : cases) {
        s.keys(c.keys);
        EXPECT_EQ(s.row(24), c.message) << c.keys;
        s.key(Key::Esc);
        EXPECT_EQ(s.row(24), KEYS_LINE);
    }
    select("TOP.TXT");
    s.key(Key::Enter);
    EXPECT_EQ(s.row(0), harness::shown(kz::VIEWER_COMMAND_LINE)) << "Enter on a file views it";
    s.keys("q");
    EXPECT_TRUE(fs::is_directory(c.file("docs")));
    EXPECT_EQ(window(s), (Names{"ALONGF~1", "DOCS", "EMPTY", "MIXED", "MIXED~1", "TOP.TXT"}));
}

// Tables, bottom up: the root, DOCS, the root again (through ".."), and
// DOCS again. A copy in the top one makes the lower DOCS table stale, not
// the root's tables.
TEST_F(Folders, ACopyMarksTheTablesOfItsFolderOnly) {
    s.start();
    open("DOCS");
    open("..");
    open("DOCS");
    select("NOTES.TXT");
    s.keys("c");
    s.keys("NEW.TXT\r");
    EXPECT_EQ(window(s), (Names{"..", "LETTERS", "NEW.TXT", "NOTES.TXT"}));
    s.key(Key::F5);
    EXPECT_EQ(window(s), (Names{"ALONGF~1", "DOCS", "EMPTY", "MIXED", "MIXED~1", "TOP.TXT"}));
    s.key(Key::F5);
    EXPECT_EQ(window(s), (Names{"..", "LETTERS", "NEW.TXT", "NOTES.TXT"})) << "the lower DOCS table was read again";
    // A delete there makes the other tables of DOCS stale: none is left.
    select("NEW.TXT");
    s.keys("d");
    s.keys("y");
    EXPECT_EQ(window(s), (Names{"..", "LETTERS", "NOTES.TXT"}));
}

// Drive B's current directory is SUB before kz starts: Read Dir shows it,
// a copy to B: lands there, and both drives are put back as they were.
TEST_F(Folders, DrivesKeepTheirOwnDirectories) {
    harness::TempFolder b;
    fs::create_directories(b.file("sub/deeper"));
    b.write("sub/in.txt", "in");
    b.write("root.txt", "root");
    s.map_drive('B', b.path());
    ASSERT_TRUE(s.pc().set_current_directory('B', "SUB"));
    ASSERT_TRUE(s.pc().set_current_directory('C', "DOCS"));
    s.start();
    EXPECT_EQ(window(s), (Names{"..", "LETTERS", "NOTES.TXT"})) << "kz starts in the drive's directory";
    s.keys("r");
    s.keys("B\r");
    EXPECT_EQ(s.row(1), "Drive = B:\\SUB             No. of Bytes Used = 1024      Number of Files =   1");
    EXPECT_EQ(window(s), (Names{"..", "DEEPER", "IN.TXT"}));
    open("DEEPER");
    s.key(Key::F5);
    s.key(Key::F5);  // back on C:\DOCS, B's topmost table is B:\SUB
    select("NOTES.TXT");
    s.keys("c");
    s.keys("B:NOTES.TXT\r");
    EXPECT_EQ(b.read("sub/NOTES.TXT"), "first note\r\n");
    open("..");
    EXPECT_EQ(s.row(1), "Drive = C          No. of Bytes Used = 1024              Number of Files =   1");
    s.keys("q");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.pc().current_directory('C'), "DOCS");
    EXPECT_EQ(s.pc().current_directory('B'), "SUB");
}

TEST_F(Folders, AFolderOfManyFiles) {
    for (int i = 0; i < 305; i++) c.write("docs/letters/F" + std::to_string(1000 + i) + ".TXT", "x");
    s.start();
    open("DOCS");
    open("LETTERS");
    EXPECT_EQ(s.row(1), "Drive = C:\\DOCS\\LETTERS    No. of Bytes Used = 313344    Number of Files = 306");
    EXPECT_EQ(sessions::listed(s, 0), "..");
    s.key(Key::F2);
    EXPECT_EQ(sessions::listed(s, 20), "F1304.TXT") << "\"..\" and every file by name, DEAR.TXT first";
    s.key(Key::F5);
    EXPECT_EQ(window(s), (Names{"..", "LETTERS", "NOTES.TXT"}));
}

// The help file is the one where kz started, not one of the folder shown.
TEST_F(Folders, HelpComesFromWhereKzStarted) {
    c.write("ZADIVI.HLP", "%KZ'S OWN HELP%\r\n");
    c.write("docs/ZADIVI.HLP", "%SOMEONE ELSE'S%\r\n");
    s.start();
    open("DOCS");
    s.keys("h");
    EXPECT_EQ(s.row(0), "     KZ'S OWN HELP");
    s.key(Key::Esc);
    EXPECT_EQ(window(s), (Names{"..", "LETTERS", "NOTES.TXT", "ZADIVI.HLP"}));
    EXPECT_EQ(s.pc().current_directory('C'), "DOCS");
}

// The host takes a folder away while its table is shown: its files are out
// of reach, and no command reaches a file of the same name elsewhere.
TEST_F(Folders, AFolderTakenAway) {
    c.write("docs/top.txt", "docs' own");
    s.start();
    open("DOCS");
    fs::remove_all(c.file("docs"));
    select("TOP.TXT");
    s.keys("d");
    EXPECT_EQ(s.row(24), "Folder Not Found.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(c.read("top.txt"), "top\r\n");
    open("LETTERS");
    EXPECT_EQ(s.row(24), "Folder Not Found.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(window(s), (Names{"..", "LETTERS", "NOTES.TXT", "TOP.TXT"})) << "nothing was pushed";
    s.key(Key::F5);
    EXPECT_EQ(window(s), (Names{"ALONGF~1", "DOCS", "EMPTY", "MIXED", "MIXED~1", "TOP.TXT"}));
    s.keys("q");
    EXPECT_TRUE(s.ended());
}


// The host puts another folder in place of the one shown (a link to the
// drive's root, or a new folder of the same name): no command on the table
// shown reaches a file of the folder put there.
class FolderReplaced : public Folders, public ::testing::WithParamInterface<bool> {};

TEST_P(FolderReplaced, WhileShown) {
    c.write("docs/top.txt", "docs' own");
    s.start();
    open("DOCS");
    fs::rename(c.file("docs"), c.file("docs.old"));
    if (GetParam()) {
        fs::create_directory_symlink(".", c.file("docs"));
    } else {
        fs::create_directory(c.file("docs"));
        c.write("docs/top.txt", "new");
    }
    select("TOP.TXT");
    for (const char* keys : {"dy", "v", "nOTHER.TXT\r"}) {
        s.keys(keys);
        EXPECT_EQ(s.row(24), "Folder Not Found.  Press ESC :") << keys;
        s.key(Key::Esc);
    }
    s.keys("q");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(c.read(GetParam() ? "top.txt" : "docs/top.txt"), GetParam() ? "top\r\n" : "new");
    EXPECT_EQ(c.read("docs.old/top.txt"), "docs' own");
}

INSTANTIATE_TEST_SUITE_P(ByALinkOrANewFolder, FolderReplaced, ::testing::Bool());

// B's topmost table is of B:\SUB, which the host replaces by a link to B's
// root while C's table is shown: neither a copy nor the viewer's put to B:
// lands in the folder put there.
TEST_F(Folders, ADestinationFolderReplaced) {
    harness::TempFolder b;
    fs::create_directories(b.file("sub"));
    s.map_drive('B', b.path());
    s.start();
    s.keys("rB\r");
    open("SUB");
    s.keys("rC\r");
    fs::rename(b.file("sub"), b.file("sub.old"));
    fs::create_directory_symlink(".", b.file("sub"));
    select("TOP.TXT");
    s.keys("cB:COPY.TXT\r");
    EXPECT_EQ(s.row(24), "Folder Not Found.  Press ESC :");
    s.key(Key::Esc);
    s.keys("v");
    s.key(Key::F3);
    s.keys("pB:PUT.TXT\r");
    EXPECT_EQ(s.row(24), "Folder Not Found.  Press ESC :");
    s.key(Key::Esc);
    s.keys("q");
    EXPECT_FALSE(b.exists("COPY.TXT"));
    EXPECT_FALSE(b.exists("PUT.TXT"));
    EXPECT_TRUE(fs::is_empty(b.file("sub.old")));
}

}  // namespace
