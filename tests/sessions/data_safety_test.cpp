// The file acted on is the file shown, on real host folders: generated names
// that stay put, copies onto the same file under another spelling, files the
// host will not let us read, files of 4 GiB and more, appends that end where
// the appended bytes end, and folders of more files than a table holds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Key;
using harness::Session;
using browser_lines::COMMAND_LINE;
using browser_lines::message;
using harness::DESTINATION_QUESTION;

namespace {


// The files listed in the window, top down, as NAME.EXT.
std::vector<std::string> listed(const Session& s) {
    std::vector<std::string> names;
    for (int r = 3; r <= 23; r++) {
        std::string row = s.row_untrimmed(r);
        std::string name = row.substr(5, 8), ext = row.substr(14, 3);
        name.erase(name.find_last_not_of(' ') + 1);
        ext.erase(ext.find_last_not_of(' ') + 1);
        if (name.empty()) break;
        names.push_back(ext.empty() ? name : name + "." + ext);
    }
    return names;
}


void start_on(Session& s, const harness::TempFolder& c) {
    s.map_drive('C', c.path());
    s.start();
}

void copy(Session& s, const std::string& destination) {
    s.keys("c");
    s.keys(destination + "\r");
}

class DataSafety : public ::testing::Test {
protected:
    void start() { start_on(s, c); }
    void erase_selected() {
        s.keys("d");
        s.keys("y");
    }
    void copy(const std::string& destination) { ::copy(s, destination); }

    harness::TempFolder c;
    Session s;
};

// Generated names

TEST_F(DataSafety, GeneratedNamesStayWithTheirFilesAsOthersGo) {
    c.write("longfile1.txt", "one");
    c.write("longfile2.txt", "two");
    c.write("longfile3.txt", "three");
    start();
    EXPECT_EQ(listed(s), (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT", "LONGFI~3.TXT"}));
    erase_selected();
    EXPECT_FALSE(c.exists("longfile1.txt"));
    EXPECT_EQ(listed(s), (std::vector<std::string>{"LONGFI~2.TXT", "LONGFI~3.TXT"}));
    erase_selected();
    EXPECT_FALSE(c.exists("longfile2.txt")) << "the file shown was deleted";
    EXPECT_EQ(c.read("longfile3.txt"), "three");
    EXPECT_EQ(listed(s), (std::vector<std::string>{"LONGFI~3.TXT"}));
    // A new long name never takes the name of a file that is gone.
    c.write("longfile0.txt", "zero");
    copy("KEPT.TXT");
    EXPECT_EQ(c.read("KEPT.TXT"), "three");
    EXPECT_EQ(listed(s), (std::vector<std::string>{"KEPT.TXT", "LONGFI~3.TXT", "LONGFI~4.TXT"}));
    s.key(Key::End);
    erase_selected();
    EXPECT_FALSE(c.exists("longfile0.txt"));
    EXPECT_EQ(c.read("longfile3.txt"), "three");
}

TEST_F(DataSafety, CaseVariantsKeepTheirNamesThroughRenameAndCopy) {
    c.write("README.TXT", "upper");
    c.write("ReadMe.TXT", "mixed");
    c.write("readme.txt", "lower");
    start();
    EXPECT_EQ(listed(s), (std::vector<std::string>{"README.TXT", "README~1.TXT", "README~2.TXT"}));
    erase_selected();
    EXPECT_FALSE(c.exists("README.TXT"));
    // README~1 is still ReadMe.TXT, though README.TXT is free now.
    s.keys("n");
    s.keys("MIXED.TXT\r");
    EXPECT_EQ(c.read("MIXED.TXT"), "mixed");
    EXPECT_EQ(c.read("readme.txt"), "lower");
    EXPECT_EQ(listed(s), (std::vector<std::string>{"MIXED.TXT", "README~2.TXT"}));
    s.key(Key::Down);
    // Another spelling of the deleted README.TXT is another file: it takes
    // a name never given before.
    c.write("Readme.TXT", "new");
    copy("LOWER.TXT");
    EXPECT_EQ(c.read("LOWER.TXT"), "lower");
    EXPECT_EQ(listed(s), (std::vector<std::string>{"LOWER.TXT", "MIXED.TXT", "README~2.TXT", "README~3.TXT"}));
}

// The same file under another spelling

TEST_F(DataSafety, CopyOntoTheSameHostFileIsRefused) {
    harness::TempFolder d;
    c.write("HELLO.TXT", "hello\r\n");
    ASSERT_EQ(link(c.file("HELLO.TXT").c_str(), c.file("HARD.TXT").c_str()), 0);
    ASSERT_EQ(symlink(c.file("HELLO.TXT").c_str(), c.file("SOFT.TXT").c_str()), 0);
    ASSERT_EQ(symlink(c.file("HELLO.TXT").c_str(), d.file("OTHER.TXT").c_str()), 0);
    s.map_drive('D', c.path());
    s.map_drive('E', d.path());
    start();
    for (const char* destination : {"D:HELLO.TXT", "HARD.TXT", "SOFT.TXT", "D:SOFT.TXT", "E:OTHER.TXT"}) {
        for (const char* choice : {"r", "a"}) {
            SCOPED_TRACE(std::string(destination) + " " + choice);
            copy(destination);
            EXPECT_EQ(s.row(24), message("Cannot Copy a File to Itself"));
            s.key(Key::Esc);
            if (s.row(0) == DESTINATION_QUESTION) s.keys(choice);
            EXPECT_EQ(c.read("HELLO.TXT"), "hello\r\n");
        }
    }
    copy("D:NEW.TXT");
    EXPECT_EQ(c.read("NEW.TXT"), "hello\r\n") << "another file of the same folder is an ordinary copy";
}

// A destination that another program makes a link to the source while the
// question waits is the source's own file then: it is refused, not cut.
TEST_F(DataSafety, ADestinationMadeALinkToTheSourceWhileTheQuestionWaitsIsRefused) {
    c.write("HELLO.TXT", "hello\r\n");
    start();
    for (const char* choice : {"r", "a"}) {
        SCOPED_TRACE(choice);
        std::filesystem::remove(c.file("OTHER.TXT"));
        c.write("OTHER.TXT", "other\r\n");
        copy("OTHER.TXT");
        ASSERT_EQ(s.row(0), DESTINATION_QUESTION);
        std::filesystem::remove(c.file("OTHER.TXT"));
        ASSERT_EQ(symlink(c.file("HELLO.TXT").c_str(), c.file("OTHER.TXT").c_str()), 0);
        s.keys(choice);
        EXPECT_EQ(s.row(24), message("Cannot Copy a File to Itself"));
        s.key(Key::Esc);
        EXPECT_EQ(c.read("HELLO.TXT"), "hello\r\n");
    }
}

// Appending

TEST_F(DataSafety, AppendEndsWhereTheAppendedBytesEnd) {
    c.write("DEST.TXT", "HEAD\x1aTAIL-TAIL-TAIL");
    c.write("NEW.TXT", "NEW");
    start();
    s.key(Key::Down);
    copy("DEST.TXT");
    ASSERT_EQ(s.row(0), DESTINATION_QUESTION);
    s.keys("a");
    EXPECT_EQ(c.read("DEST.TXT"), "HEADNEW");
}

// A log that its program writes on while the destination question waits:
// the append goes after the lines it added, with Copy and with the viewer's
// put, and none of them is written over.
TEST_F(DataSafety, AnAppendGoesAfterWhatAnotherProgramAddedWhileTheQuestionWaited) {
    const std::string logged = "log 1\r\nlog 2\r\n";
    c.write("A.TXT", "appended\r\n");
    c.write("DEST.LOG", logged);
    start();
    auto log_more = [&](const std::string& line) {
        std::ofstream out(c.file("DEST.LOG"), std::ios::binary | std::ios::app);
        out << line;
    };
    copy("DEST.LOG");
    ASSERT_EQ(s.row(0), DESTINATION_QUESTION);
    log_more("log 3\r\n");
    s.keys("a");
    EXPECT_EQ(c.read("DEST.LOG"), logged + "log 3\r\nappended\r\n");
    s.keys("v");
    s.key(Key::F3);
    s.keys("p");
    s.keys("dest.log\r");
    ASSERT_EQ(s.row(0), DESTINATION_QUESTION);
    log_more("log 4\r\n");
    s.keys("a");
    EXPECT_EQ(c.read("DEST.LOG"), logged + "log 3\r\nappended\r\nlog 4\r\nappended\r\n\x1a");
}

// Files of 4 GiB and more, made sparse

void make_sparse(const harness::TempFolder& folder, const std::string& name, uint64_t size_bytes) {
    folder.write(name, "");
    ASSERT_EQ(truncate(folder.file(name).c_str(), static_cast<off_t>(size_bytes)), 0);
}

uint64_t host_size(const std::string& path) { return std::filesystem::file_size(path); }

TEST_F(DataSafety, FilesOf4GiBAndMoreAreShownSoAndNeverCopiedInPart) {
    const uint64_t GIB = 1ull << 30;
    make_sparse(c, "BIG.DAT", 5 * GIB);
    make_sparse(c, "FULL.DAT", 4 * GIB);
    c.write("ONE.TXT", "1");
    start();
    EXPECT_EQ(s.row(1), "Drive = C          No. of Bytes Used = 4 GiB+            Number of Files =   3");
    EXPECT_EQ(s.row(3).substr(0, 30), "     BIG      DAT       4 GiB+");
    EXPECT_EQ(s.row(4).substr(0, 30), "     FULL     DAT       4 GiB+");
    for (const char* destination : {"COPY.DAT", "ONE.TXT"}) {
        copy(destination);
        if (s.row(0) == DESTINATION_QUESTION) s.keys("a");
        EXPECT_EQ(s.row(24), message("File Too Large to Copy Whole")) << destination;
        s.key(Key::Esc);
        s.key(Key::Down);
    }
    EXPECT_FALSE(c.exists("COPY.DAT"));
    EXPECT_EQ(c.read("ONE.TXT"), "1");
    // Appending to one: refused before the 4 GiB are read.
    copy("BIG.DAT");
    s.keys("a");
    EXPECT_EQ(s.row(24), message("File Too Large to Copy Whole"));
    s.key(Key::Esc);
    EXPECT_EQ(host_size(c.file("BIG.DAT")), 5 * GIB);
    // The total stays saturated when a file is deleted.
    erase_selected();
    EXPECT_EQ(s.row(1), "Drive = C          No. of Bytes Used = 4 GiB+            Number of Files =   2");
}

// The help file that kz in the terminal lends to drive C

TEST_F(DataSafety, TheLentHelpFileIsNoFileOfTheDrive) {
    harness::TempFolder installed;
    installed.write("zadivi.hlp", "#help\r\n");
    c.write("LETTER.TXT", "letter");
    s.pc().lend_file(2, "ZADIVI.HLP", installed.file("zadivi.hlp"));
    start();
    copy("ZADIVI.HLP");
    EXPECT_EQ(s.row(0), COMMAND_LINE) << "no question about a file the folder does not hold";
    EXPECT_EQ(c.read("ZADIVI.HLP"), "letter");
    EXPECT_EQ(installed.read("zadivi.hlp"), "#help\r\n");
}

// Files the host will not let the user read

// Runs the body in a child process as an ordinary user (the superuser reads
// every file), on a folder of its own that the user may write; the child's
// failures fail the test.
void as_ordinary_user(const std::function<void(const harness::TempFolder&)>& body) {
    harness::TempFolder c;
    chmod(c.path().c_str(), 0777);
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        body(c);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks as an ordinary user failed";
}

TEST(UnreadableSource, CopyRefusesAndWritesNothing) {
    as_ordinary_user([](const harness::TempFolder& c) {
        c.write("LOCKED.TXT", "secret");
        c.write("OK.TXT", "kept");
        chmod(c.file("LOCKED.TXT").c_str(), 0);
        Session s;
        start_on(s, c);
        EXPECT_EQ(listed(s), (std::vector<std::string>{"LOCKED.TXT", "OK.TXT"}));
        for (const char* destination : {"OK.TXT", "NEW.TXT"}) {
            copy(s, destination);
            EXPECT_EQ(s.row(24), message("Could not Open Source File")) << destination;
            s.key(Key::Esc);
            EXPECT_EQ(s.row(0), COMMAND_LINE);
        }
        EXPECT_EQ(c.read("OK.TXT"), "kept");
        EXPECT_FALSE(c.exists("NEW.TXT"));
    });
}

// A folder whose names the user may not read, or that the user may not
// enter, is no empty folder: Enter says so and the list stays as it was.
TEST(UnreadableFolder, EnterSaysSoAndKeepsTheList) {
    as_ordinary_user([](const harness::TempFolder& c) {
        const struct {
            const char* name;
            mode_t mode;
        } closed[] = {{"blind", 0300}, {"locked", 0000}, {"names", 0644}};
        for (const auto& folder : closed) {
            std::filesystem::create_directory(c.file(folder.name));
            c.write(std::string(folder.name) + "/INSIDE.TXT", "inside");
        }
        std::filesystem::create_directory(c.file("open"));
        c.write("open/A.TXT", "a");
        for (const auto& folder : closed) chmod(c.file(folder.name).c_str(), folder.mode);
        Session s;
        start_on(s, c);
        const std::vector<std::string> root{"BLIND", "LOCKED", "NAMES", "OPEN"};
        ASSERT_EQ(listed(s), root);
        std::string totals = s.row(1);
        for (size_t i = 0; i < std::size(closed); i++) {
            SCOPED_TRACE(closed[i].name);
            s.key(Key::F1);
            for (size_t down = 0; down < i; down++) s.key(Key::Down);
            s.key(Key::Enter);
            EXPECT_EQ(s.row(24), message("Folder Cannot be Read"));
            s.key(Key::Esc);
            EXPECT_EQ(listed(s), root);
            EXPECT_EQ(s.row(1), totals);
        }
        s.key(Key::F2);
        s.key(Key::Enter);
        EXPECT_EQ(listed(s), (std::vector<std::string>{"..", "A.TXT"}));
        for (const auto& folder : closed) chmod(c.file(folder.name).c_str(), 0755);
    });
}

// A drive whose folder became unreadable after kz listed it is no empty
// folder either when Read Dir lists it again: it says so.
TEST(UnreadableFolder, ReadDirSaysSo) {
    as_ordinary_user([](const harness::TempFolder& c) {
        // The drive's folder is the user's, so that the user can take its
        // rights away.
        const std::string drive = c.file("drive");
        std::filesystem::create_directory(drive);
        c.write("drive/A.TXT", "a");
        Session s;
        s.map_drive('C', drive);
        s.start();
        ASSERT_EQ(listed(s), (std::vector<std::string>{"A.TXT"}));
        for (mode_t mode : {0000, 0300, 0644}) {
            SCOPED_TRACE(mode);
            ASSERT_EQ(chmod(drive.c_str(), mode), 0);
            s.keys("r");
            s.keys("c\r");
            EXPECT_EQ(s.row(24), message("Folder Cannot be Read"));
            s.key(Key::Esc);
            s.key(Key::F5);
        }
        chmod(drive.c_str(), 0755);
    });
}

TEST(UnreadableSource, ADestinationThatDoesNotOpenIsNotCut) {
    as_ordinary_user([](const harness::TempFolder& c) {
        c.write("A.TXT", "source");
        c.write("WRITE.TXT", "write only");
        chmod(c.file("WRITE.TXT").c_str(), 0200);
        Session s;
        start_on(s, c);
        copy(s, "WRITE.TXT");
        EXPECT_EQ(s.row(24), message("Could not Open Destination File"));
        chmod(c.file("WRITE.TXT").c_str(), 0600);
        EXPECT_EQ(c.read("WRITE.TXT"), "write only");
    });
}

// The source is opened again once the destination question is answered:
// one that another program made unreadable or took away while the question
// waited is refused before the destination is cut or appended to.
TEST(UnreadableSource, ASourceLostWhileTheQuestionWaitsLeavesTheDestinationWhole) {
    as_ordinary_user([](const harness::TempFolder& c) {
        c.write("NEW.TXT", "new");
        c.write("OLD.TXT", "old\x1a");
        Session s;
        start_on(s, c);
        struct Loss {
            const char* name;
            void (*lose)(const harness::TempFolder&);
        };
        const Loss losses[] = {
            {"unreadable", [](const harness::TempFolder& c) { chmod(c.file("NEW.TXT").c_str(), 0); }},
            {"taken away", [](const harness::TempFolder& c) { std::filesystem::remove(c.file("NEW.TXT")); }},
        };
        for (const Loss& loss : losses) {
            for (const char* choice : {"a", "r"}) {
                SCOPED_TRACE(std::string(loss.name) + " " + choice);
                copy(s, "OLD.TXT");
                ASSERT_EQ(s.row(0), DESTINATION_QUESTION);
                loss.lose(c);
                s.keys(choice);
                EXPECT_EQ(s.row(24), message("Could not Open Source File"));
                s.key(Key::Esc);
                EXPECT_EQ(c.read("OLD.TXT"), "old\x1a");
                std::filesystem::remove(c.file("NEW.TXT"));
                c.write("NEW.TXT", "new");
            }
        }
    });
}

}  // namespace
