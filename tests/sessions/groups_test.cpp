// Acting on many entries: tags (Space, Ins, "*"), the keys line's note of
// them, tags kept across a table read again, D on the tagged files and on
// a folder with everything inside, and F7's new folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/listed_files.h"

using harness::Key;
using harness::Session;
using sessions::window;
using Names = std::vector<std::string>;
using browser_lines::KEYS_LINE;

namespace {

namespace fs = std::filesystem;

class Groups : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(c.file("tree/inner/deep"));
        c.write("tree/one.txt", "1");
        c.write("tree/inner/two.txt", "22");
        c.write("tree/inner/deep/three.txt", "333");
        c.write("a.txt", "aaaa");
        c.write("b.txt", "bbbbbb");
        c.write("c.txt", "cc");
        s.map_drive('C', c.path());
        s.set_default_drive('C');
        s.start();
    }

    void select(const std::string& name) {
        s.key(Key::F1);
        Names names = window(s);
        for (size_t i = 0; i < names.size() && names[i] != name; i++) s.key(Key::Down);
        ASSERT_EQ(sessions::listed(s, s.cursor_row() - 3), name);
    }

    // The mark column of the entry's row.
    char mark_of(const std::string& name) {
        Names names = window(s);
        for (size_t i = 0; i < names.size(); i++) {
            if (names[i] == name) return s.row_untrimmed(3 + static_cast<int>(i))[4];
        }
        return '?';
    }

    harness::TempFolder c;
    Session s;
};

TEST_F(Groups, SpaceAndInsTagAndMoveDownInsertInvertsFiles) {
    EXPECT_EQ(window(s), (Names{"TREE", "A.TXT", "B.TXT", "C.TXT"}));
    s.key(Key::Insert);
    EXPECT_EQ(mark_of("TREE"), '*');
    EXPECT_EQ(sessions::listed(s, s.cursor_row() - 3), "A.TXT") << "the selection moved one down";
    EXPECT_EQ(s.row(24), KEYS_LINE + "      Tagged = 1  Bytes = 0");
    s.keys(" ");
    EXPECT_EQ(mark_of("A.TXT"), '*');
    EXPECT_EQ(s.row(24), KEYS_LINE + "      Tagged = 2  Bytes = 4");
    s.keys("*");  // files swap their tags; the folder keeps its own
    EXPECT_EQ(mark_of("TREE"), '*');
    EXPECT_EQ(mark_of("A.TXT"), ' ');
    EXPECT_EQ(mark_of("B.TXT"), '*');
    EXPECT_EQ(mark_of("C.TXT"), '*');
    EXPECT_EQ(s.row(24), KEYS_LINE + "      Tagged = 3  Bytes = 8");
    select("TREE");
    s.keys(" ");
    s.keys("*");
    EXPECT_EQ(s.row(24), KEYS_LINE + "      Tagged = 1  Bytes = 4");
    select("A.TXT");
    s.keys(" ");
    EXPECT_EQ(s.row(24), KEYS_LINE) << "nothing tagged: the keys line as it always was";
    EXPECT_EQ(mark_of("A.TXT"), ' ');
}

TEST_F(Groups, ParentIsNeverTaggedAndEachTableKeepsItsOwnTags) {
    s.keys("*");
    select("TREE");
    s.key(Key::Enter);
    EXPECT_EQ(window(s), (Names{"..", "INNER", "ONE.TXT"}));
    EXPECT_EQ(s.row(24), KEYS_LINE) << "the folder's table has no tags";
    s.keys(" ");
    EXPECT_EQ(mark_of(".."), ' ');
    EXPECT_EQ(s.row(24), KEYS_LINE);
    s.keys(" ");
    EXPECT_EQ(mark_of("INNER"), '*');
    s.key(Key::F5);
    EXPECT_EQ(s.row(24), KEYS_LINE + "      Tagged = 3  Bytes = 12");
    EXPECT_EQ(mark_of("C.TXT"), '*');
}

TEST_F(Groups, TagsStayThroughATableReadAgain) {
    s.keys("*");
    c.write("new.txt", "n");
    select("C.TXT");
    s.keys("d");
    s.keys("y");  // deletes the three tagged files; the table is read again
    EXPECT_EQ(window(s), (Names{"TREE", "NEW.TXT"}));
    EXPECT_EQ(s.row(24), KEYS_LINE);
    c.write("x.txt", "x");
    select("NEW.TXT");
    s.keys(" ");
    s.keys("c");  // the tagged file copied to a new name: the table is read again
    s.keys("Y.TXT\r");
    EXPECT_EQ(s.row(0), "COPY 1 FILE, 1 BYTE :  Yes, No []");
    s.keys("y");
    EXPECT_EQ(window(s), (Names{"TREE", "NEW.TXT", "X.TXT", "Y.TXT"}));
    EXPECT_EQ(mark_of("NEW.TXT"), '*');
    EXPECT_EQ(mark_of("X.TXT"), ' ');
    s.keys(".");  // hidden entries shown: every table read again
    EXPECT_EQ(mark_of("NEW.TXT"), '*');
    EXPECT_EQ(s.row(24), KEYS_LINE + "      Tagged = 1  Bytes = 1");
}

TEST_F(Groups, GroupDeleteAsksOnceWithCountAndBytes) {
    s.keys("*");
    s.keys("d");
    EXPECT_EQ(s.row(0), "DELETE 3 FILES, 12 BYTES :  Yes, No []");
    s.keys("n");
    EXPECT_TRUE(c.exists("a.txt") && c.exists("b.txt") && c.exists("c.txt"));
    EXPECT_EQ(s.row(24), KEYS_LINE + "      Tagged = 3  Bytes = 12");
    s.keys("d");
    s.keys("y");
    EXPECT_FALSE(c.exists("a.txt") || c.exists("b.txt") || c.exists("c.txt"));
    EXPECT_TRUE(c.exists("tree/one.txt"));
}

// Every file is checked before any is deleted: one that fails a check is
// named, and nothing is deleted.
TEST_F(Groups, GroupDeleteWithARefusedFileDeletesNothing) {
    chmod(c.file("b.txt").c_str(), 0444);
    s.keys("*");
    s.keys("d");
    EXPECT_EQ(s.row(24), "B.TXT Is Read-Only, Nothing Deleted.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_TRUE(c.exists("a.txt") && c.exists("b.txt") && c.exists("c.txt"));
    // Its mode given back is a change the host tells of B.TXT too.
    chmod(c.file("b.txt").c_str(), 0644);
    s.keys("d");
    EXPECT_EQ(s.row(24), "B.TXT Changed Since Directory Was Read, Nothing Deleted.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_TRUE(c.exists("a.txt") && c.exists("b.txt") && c.exists("c.txt"));
}

TEST_F(Groups, FolderDeletedWholeAfterOneQuestion) {
    select("TREE");
    s.keys("d");
    EXPECT_EQ(s.row(0), "DELETE 3 FILES, 3 FOLDERS, 6 BYTES :  Yes, No []");
    s.keys("n");
    EXPECT_TRUE(c.exists("tree/inner/deep/three.txt"));
    s.keys("d");
    s.keys("y");
    EXPECT_FALSE(c.exists("tree"));
    EXPECT_EQ(window(s), (Names{"A.TXT", "B.TXT", "C.TXT"}));
}

// A read-only, hidden or system entry anywhere inside stops the folder's
// deletion before anything is touched, and is named by its path from the
// folder shown.
TEST_F(Groups, FolderWithAKeptEntryInsideIsLeftWhole) {
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"tree/inner/deep/three.txt", "TREE\\INNER\\DEEP\\THREE.TXT Is Read-Only, Nothing Deleted.  Press ESC :"},
        {"tree/inner/.secret", nullptr},
    };
    chmod(c.file(cases[0].path).c_str(), 0444);
    select("TREE");
    s.keys("d");
    EXPECT_EQ(s.row(24), cases[0].message);
    s.key(Key::Esc);
    EXPECT_TRUE(c.exists("tree/one.txt") && c.exists("tree/inner/two.txt") && c.exists(cases[0].path));
    chmod(c.file(cases[0].path).c_str(), 0644);
    c.write(cases[1].path, "hidden");
    s.keys("d");
    EXPECT_EQ(s.row(24).substr(0, 11), "TREE\\INNER\\");
    EXPECT_NE(s.row(24).find("Is Hidden or System, Nothing Deleted"), std::string::npos);
    s.key(Key::Esc);
    EXPECT_TRUE(c.exists("tree/one.txt") && c.exists("tree/inner/deep/three.txt"));
}

// A tree that changes while the question waits: the deletion stops at the
// first entry it may not delete, names it and how much went before, and
// leaves that entry and the folders that hold it. The message would fill
// the row's last cell, whose write scrolls the screen: the path loses its
// first part.
TEST_F(Groups, AFolderChangedAfterTheQuestionStopsAtTheSurprise) {
    select("TREE");
    s.keys("d");
    EXPECT_EQ(s.row(0), "DELETE 3 FILES, 3 FOLDERS, 6 BYTES :  Yes, No []");
    c.write("tree/inner/late.txt", "late");
    chmod(c.file("tree/inner/late.txt").c_str(), 0444);
    s.keys("y");
    EXPECT_EQ(s.row(24), "...\\INNER\\LATE.TXT Is Read-Only, Stopped after 1 Files, 1 Folders.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(c.read("tree/inner/late.txt"), "late");
    EXPECT_EQ(window(s), (Names{"TREE", "A.TXT", "B.TXT", "C.TXT"}));
}

// A tree as deep as DOS's paths go, with folders beside each other on
// every level, is counted and deleted whole.
TEST_F(Groups, ADeepAndWideTreeIsCountedAndDeletedWhole) {
    std::string path = "deep";
    int files = 0, folders = 1, bytes = 0;
    for (int level = 0; level < 19; level++) {  // DEEP\S0\S1\S2...: 61 characters
        fs::create_directories(c.file(path + "/s" + std::to_string(level % 3)));
        c.write(path + "/f.txt", "f");
        files++;
        folders++;
        bytes++;
        if (level % 3 == 0) {
            fs::create_directories(c.file(path + "/t"));
            c.write(path + "/t/g.txt", "gg");
            files++;
            folders++;
            bytes += 2;
        }
        path += "/s" + std::to_string(level % 3);
    }
    s.keys("r");
    s.keys("C\r");
    select("DEEP");
    s.keys("d");
    EXPECT_EQ(s.row(0), "DELETE " + std::to_string(files) + " FILES, " + std::to_string(folders) + " FOLDERS, " +
                            std::to_string(bytes) + " BYTES :  Yes, No []");
    s.keys("y");
    EXPECT_EQ(s.row(24), KEYS_LINE);
    EXPECT_FALSE(fs::exists(c.file("deep")));
    EXPECT_TRUE(c.exists("tree/inner/deep/three.txt"));
}

TEST_F(Groups, ParentRowStillRefusesDelete) {
    select("TREE");
    s.key(Key::Enter);
    s.keys("d");
    EXPECT_EQ(s.row(24), "Cannot Delete a Folder.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_TRUE(c.exists("tree"));
}

TEST_F(Groups, F7MakesAFolderInTheFolderShown) {
    select("TREE");
    s.key(Key::Enter);
    s.key(Key::F7);
    EXPECT_EQ(s.row(0), "Enter Folder Name :");
    s.keys("new\r");
    EXPECT_TRUE(fs::is_directory(c.file("tree/NEW")));
    EXPECT_EQ(sessions::listed(s, s.cursor_row() - 3), "NEW") << "the new folder is selected";
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"new\r", "Name Already Exists.  Press ESC :"},
        {"one.txt\r", "Name Already Exists.  Press ESC :"},
        {"a*b\r", nullptr},
        {"con\r", "Folder Name Cannot be Used.  Press ESC :"},
        {"b:x\r", "Incorrect Drive Specifier.  Press ESC :"},
    };
    for (const Case& k : cases) {
        s.key(Key::F7);
        s.keys(k.typed);
        if (k.message != nullptr) {
            EXPECT_EQ(s.row(24), k.message) << k.typed;
        }
        EXPECT_NE(s.row(24).find("Press ESC"), std::string::npos) << k.typed;
        s.key(Key::Esc);
    }
    EXPECT_EQ(window(s), (Names{"..", "INNER", "NEW", "ONE.TXT"}));
    select("NEW");
    s.keys("d");
    EXPECT_EQ(s.row(0), "DELETE 0 FILES, 1 FOLDER, 0 BYTES :  Yes, No []");
    s.keys("y");
    EXPECT_FALSE(fs::exists(c.file("tree/NEW")));
    EXPECT_EQ(window(s), (Names{"..", "INNER", "ONE.TXT"}));
    select("ONE.TXT");
    s.keys(" d");
    EXPECT_EQ(s.row(0), "DELETE 1 FILE, 1 BYTE :  Yes, No []");
    s.keys("n");
}

// Destinations that name folders: on another drive a folder takes the file
// under its own name, a path inside it names the file; a path above a root
// or to a folder that is not there is refused. Another folder of the
// source's own drive takes them too, its source held open from the folder
// shown.
class FolderDestinations : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(c.file("SUB"));
        c.write("REPORT.TXT", "report\r\n");
        fs::create_directories(b.file("DOCS/OLD"));
        b.write("KEEP.TXT", "keep");
        s.map_drive('C', c.path());
        s.map_drive('B', b.path());
        s.set_default_drive('C');
        s.start();
        s.key(Key::Down);  // REPORT.TXT
    }

    void copy(const std::string& destination) {
        s.keys("c");
        s.keys(destination + "\r");
    }

    harness::TempFolder c, b;
    Session s;
};

TEST_F(FolderDestinations, CopiesGoIntoFoldersOfAnotherDrive) {
    struct Case {
        const char* typed;
        const char* written;  // below drive B's folder
    };
    const Case cases[] = {
        {"B:", "REPORT.TXT"},
        {"b:\\docs", "DOCS/REPORT.TXT"},
        {"B:DOCS\\OLD\\", "DOCS/OLD/REPORT.TXT"},
        {"B:\\DOCS\\NEW.TXT", "DOCS/NEW.TXT"},
        {"B:DOCS\\OLD\\..\\..\\TOP.TXT", "TOP.TXT"},
    };
    for (const Case& k : cases) {
        copy(k.typed);
        EXPECT_EQ(s.row(24), KEYS_LINE) << k.typed;
        EXPECT_EQ(b.read(k.written), "report\r\n") << k.typed;
    }
    EXPECT_EQ(b.read("KEEP.TXT"), "keep");
    EXPECT_EQ(c.read("REPORT.TXT"), "report\r\n");
    s.keys("r");
    s.keys("B\r");
    EXPECT_EQ(window(s), (Names{"DOCS", "KEEP.TXT", "REPORT.TXT", "TOP.TXT"})) << "B's own folder is its root still";
}

TEST_F(FolderDestinations, RefusedFolderDestinationsWriteNothing) {
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"B:..", "Destination Above the Drive's Root.  Press ESC :"},
        {"B:\\NOSUCH\\X.TXT", "Folder Not Found.  Press ESC :"},
        {"B:DO?S\\X.TXT", "Wildcards are not Allowed Here.  Press ESC :"},
        {"..", "Destination Above the Drive's Root.  Press ESC :"},
    };
    for (const Case& k : cases) {
        copy(k.typed);
        EXPECT_EQ(s.row(24), k.message) << k.typed;
        s.key(Key::Esc);
    }
    EXPECT_TRUE(fs::is_empty(c.file("SUB")));
    EXPECT_EQ(std::distance(fs::directory_iterator(b.path()), fs::directory_iterator()), 2);
    copy("\\SUB\\NOSUCH\\X.TXT");
    EXPECT_EQ(s.row(24), "Folder Not Found.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_TRUE(fs::is_empty(c.file("SUB")));
    EXPECT_TRUE(fs::is_empty(b.file("DOCS/OLD")));
}

TEST_F(FolderDestinations, CopiesGoIntoOtherFoldersOfTheSameDrive) {
    struct Case {
        const char* typed;
        const char* written;  // below drive C's folder
    };
    const Case cases[] = {
        {"SUB", "SUB/REPORT.TXT"},
        {"sub\\new.txt", "SUB/NEW.TXT"},
        {"\\SUB\\X.TXT", "SUB/X.TXT"},
        {"C:SUB\\Y.TXT", "SUB/Y.TXT"},
    };
    for (const Case& k : cases) {
        copy(k.typed);
        EXPECT_EQ(s.row(24), KEYS_LINE) << k.typed;
        EXPECT_EQ(c.read(k.written), "report\r\n") << k.typed;
    }
    EXPECT_EQ(window(s), (Names{"SUB", "REPORT.TXT"})) << "the folder shown stays current";
    c.write("SUB/FRESH.TXT", "newer\r\n");
    s.key(Key::Up);
    s.key(Key::Enter);  // into SUB
    const Names sub{"..", "FRESH.TXT", "NEW.TXT", "REPORT.TXT", "X.TXT", "Y.TXT"};
    EXPECT_EQ(window(s), sub);
    // From inside: up to the parent, where a file of the name is asked
    // about, and to the root by its "\".
    s.key(Key::Down);  // FRESH.TXT
    copy("..\\REPORT.TXT");
    ASSERT_EQ(s.row(0), harness::DESTINATION_QUESTION);
    s.keys("r");
    EXPECT_EQ(s.row(24), KEYS_LINE);
    EXPECT_EQ(c.read("REPORT.TXT"), "newer\r\n");
    copy("\\TOP.TXT");
    EXPECT_EQ(c.read("TOP.TXT"), "newer\r\n");
    EXPECT_EQ(c.read("SUB/REPORT.TXT"), "report\r\n");
    EXPECT_EQ(window(s), sub);
    s.key(Key::F5);
    EXPECT_EQ(window(s), (Names{"SUB", "REPORT.TXT", "TOP.TXT"})) << "the parent's table was read again";
}

// What guards a destination in the folder shown guards one in another
// folder of its drive: a read-only file is never written, a copy that does
// not fit touches nothing, and a host link to the source itself is the
// source.
TEST_F(FolderDestinations, AnotherFolderOfTheSameDriveKeepsEveryCheck) {
    c.write("SUB/RO.TXT", "kept");
    chmod(c.file("SUB/RO.TXT").c_str(), 0444);
    copy("SUB\\RO.TXT");
    EXPECT_EQ(s.row(24), "Could not Create File.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(c.read("SUB/RO.TXT"), "kept");
    fs::create_hard_link(c.file("REPORT.TXT"), c.file("SUB/LINK.TXT"));
    copy("SUB\\LINK.TXT");
    ASSERT_EQ(s.row(0), harness::DESTINATION_QUESTION);
    s.keys("r");
    EXPECT_EQ(s.row(24), "Cannot Copy a File to Itself.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(c.read("REPORT.TXT"), "report\r\n");
}

TEST(SameDriveFolder, ACopyThatDoesNotFitTouchesNothing) {
    for (int64_t offset : {-1, 0}) {
        SCOPED_TRACE(offset);
        harness::TempFolder c;
        fs::create_directories(c.file("SUB"));
        c.write("REPORT.TXT", "report\r\n");
        Session s;
        s.map_drive('C', c.path());
        s.pc().set_drive_quota('C', static_cast<uint64_t>(16 + offset));  // its 8 bytes and a copy
        s.set_default_drive('C');
        s.start();
        s.key(Key::Down);
        s.keys("c");
        s.keys("SUB\\NEW.TXT\r");
        if (offset < 0) {
            EXPECT_EQ(s.row(24), "Not Enough Room on Disk for File.  Press ESC :");
            EXPECT_TRUE(fs::is_empty(c.file("SUB")));
        } else {
            EXPECT_EQ(s.row(24), KEYS_LINE);
            EXPECT_EQ(c.read("SUB/NEW.TXT"), "report\r\n");
        }
    }
}

// The viewer's put takes the same destinations.
TEST_F(FolderDestinations, ThePutGoesIntoAFolder) {
    s.keys("v");
    s.key(Key::F3);
    s.keys("p");
    s.keys("B:\\DOCS\r");
    EXPECT_EQ(b.read("DOCS/REPORT.TXT"), std::string("report\r\n\x1a"));
}

}  // namespace
