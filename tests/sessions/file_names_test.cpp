// File names on real host files: every command acts on the entry shown, by
// the name bytes the entry holds (bytes from 80h on included); a typed name
// that DOS does not allow, an empty name or a wildcard is refused with a
// message; a device takes a copy once; every table of a changed drive is
// read again. Each case checks every file of the drive byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/listed_files.h"

using harness::Key;
using harness::Session;
using sessions::listed;
using sessions::window;

namespace {

using Files = std::map<std::string, std::string>;
using browser_lines::COMMAND_LINE;
using browser_lines::message;

// Every host file of the folder with its bytes.
Files files_of(const harness::TempFolder& folder) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        std::string name = entry.path().filename().string();
        files[name] = folder.read(name);
    }
    return files;
}

void write_all(const harness::TempFolder& folder, const Files& files) {
    for (const auto& [name, bytes] : files) folder.write(name, bytes);
}

class FileNames : public ::testing::Test {
protected:
    void start(const Files& files) {
        write_all(a, files);
        s.map_drive('A', a.path());
        s.set_default_drive('A');
        s.start();
    }
    void command(const std::string& letter, const std::string& answer) {
        s.keys(letter);
        s.keys(answer + "\r");
    }

    harness::TempFolder a;
    Session s;
};

// Each byte from 80h to FFh in a name: copy, rename and delete reach the
// file of that name, never the one whose name the byte cut to 7 bits
// would spell. Listed: the decoy, X<b>.TXT, Y<b>.TXT; F2 selects the last.
TEST(FileNamesFrom80h, EveryCommandReachesTheFileShown) {
    for (int b = 0x80; b <= 0xFF; b++) {
        SCOPED_TRACE(b);
        std::string high(1, static_cast<char>(b));
        char low = static_cast<char>(b & 0x7F);
        if (low >= 'a' && low <= 'z') low = static_cast<char>(low - 0x20);
        Files before = {{"X" + high + ".TXT", "copied and deleted"}, {"Y" + high + ".TXT", "renamed"}};
        bool decoy = low > ' ' && std::string("\\/:*+=;,[]|<>\".?\x7f").find(low) == std::string::npos;
        if (decoy) before["X" + std::string(1, low) + ".TXT"] = "decoy";
        harness::TempFolder a;
        write_all(a, before);
        Session s;
        s.map_drive('A', a.path());
        s.set_default_drive('A');
        s.start();
        s.key(Key::F2);
        s.keys("n");
        s.keys("REN.TXT\r");
        s.key(Key::F2);
        s.keys("c");
        s.keys("COPY.TXT\r");
        s.key(Key::F2);
        s.keys("dy");
        Files after = {{"copy.txt", "copied and deleted"}, {"ren.txt", "renamed"}};
        if (decoy) after["X" + std::string(1, low) + ".TXT"] = "decoy";
        EXPECT_EQ(files_of(a), after);
        EXPECT_EQ(s.row(24).find("Press ESC"), std::string::npos) << s.row(24);
    }
}

// STRAAE.TXT and STRA<E1>E.TXT (sharp s): D Y on the second deletes it.
TEST_F(FileNames, DeleteTakesTheSharpSNotItsSevenBitTwin) {
    start({{"STRAAE.TXT", "a e"}, {"STRA\xe1" "E.TXT", "sharp s"}});
    s.key(Key::Down);
    s.keys("dy");
    EXPECT_EQ(files_of(a), (Files{{"STRAAE.TXT", "a e"}}));
    EXPECT_EQ(window(s), std::vector<std::string>{"STRAAE.TXT"});
}

// A folder in a new name, "*" and the other characters DOS keeps out of a
// name: the typed name is refused with a message in each command that
// takes a name, and no file changes. (A copy's destination may be a path:
// groups_test.cpp.)
TEST_F(FileNames, TypedNamesWithForbiddenCharactersAreRefused) {
    const Files files = {{"BIG.DAT", std::string(3000, 'b')}, {"A.TXT", "a"}};
    start(files);
    struct Case {
        const char* command;
        const char* answer;
        const char* text;
    };
    const Case cases[] = {
        {"c", "X Y.TXT", "Invalid Character in Filename"},     {"c", "\\X Y\\A.TXT", "Invalid Character in Filename"},
        {"c", "A+B", "Invalid Character in Filename"},        {"c", "A.B.C", "Invalid Character in Filename"},
        {"c", "*.*", "Invalid Character in Filename"},        {"c", "Q:A.TXT", "Incorrect Drive Specifier"},
        {"c", "1:A.TXT", "Incorrect Drive Specifier"},        {"c", ".TXT", "Filename Has No Name Before the Extension"},
        {"c", "", "Filename Has No Name Before the Extension"},
        {"c", "NEW?.TXT", "Wildcards are not Allowed Here"},
        {"n", "SUB\\A.TXT", "Invalid Character in Filename"}, {"n", "*.*", "Invalid Character in Filename"},
        {"n", "/X", "Invalid Character in Filename"},         {"n", "A;B", "Invalid Character in Filename"},
        {"n", ".TXT", "Filename Has No Name Before the Extension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.answer);
        command(c.command, c.answer);
        EXPECT_EQ(s.row(24), message(c.text));
        s.key(Key::Esc);
        EXPECT_EQ(s.row(0), COMMAND_LINE);
        EXPECT_EQ(files_of(a), files);
    }
    EXPECT_EQ(window(s), (std::vector<std::string>{"A.TXT", "BIG.DAT"}));
}

// A template stays a template where Rename means one; a device is no name
// for a file.
TEST_F(FileNames, RenameKeepsItsTemplateAndRefusesADevice) {
    start({{"LETTER.TXT", "letter"}});
    command("n", "NUL.TXT");
    EXPECT_EQ(s.row(24), message("Could not Rename File"));
    s.key(Key::Esc);
    command("n", "?ATTER.DOC");
    EXPECT_EQ(files_of(a), (Files{{"latter.doc", "letter"}}));
}

// A copy to a device writes to it once, with no question (so no search for
// an end of text on a device, which never ends), and makes no file.
TEST_F(FileNames, DevicesTakeACopyOnce) {
    const Files files = {{"LETTER.TXT", "Dear Sir,\r\n"}};
    start(files);
    for (const char* device : {"NUL", "NUL", "NUL.TXT", "A:NUL", "PRN", "AUX", "LPT1", "COM1", "CON", "CON"}) {
        SCOPED_TRACE(device);
        command("c", device);
        EXPECT_EQ(s.row(0).find("Destination File Exists"), std::string::npos);
        EXPECT_EQ(s.row(24).find("Press ESC"), std::string::npos) << s.row(24);
        EXPECT_FALSE(s.ended());
    }
    EXPECT_EQ(files_of(a), files);
    EXPECT_EQ(s.console(), "Dear Sir,\r\nDear Sir,\r\n") << "each copy to CON writes the file once";
    EXPECT_EQ(window(s), std::vector<std::string>{"LETTER.TXT"});
}

// The viewer on a listed file named as a device says that there is no such
// file, rather than showing the device's nothing as the file.
TEST_F(FileNames, TheViewerRefusesAFileNamedAsADevice) {
    start({{"aux", "aux file"}});
    s.keys("v");
    EXPECT_EQ(s.row(24), message("File Does not Exist"));
}

// A copy to CON writes the file on the screen, as DOS does; kz's screen is
// whole again afterwards, as it was before the copy.
TEST_F(FileNames, TheScreenIsWholeAfterACopyToTheConsole) {
    start({{"A.TXT", "a"}, {"BIG.TXT", std::string(3000, 'x')}});
    s.key(Key::Down);
    harness::Rows before = s.rows(0, 24);
    command("c", "CON");
    EXPECT_EQ(s.rows(0, 24), before);
    EXPECT_EQ(s.console(), std::string(3000, 'x'));
}

// Tables stacked on one drive: each change in the top one shows in every
// other table of the drive when it comes back.
TEST_F(FileNames, EveryTableOfTheChangedDriveIsReadAgain) {
    start({{"ONE.TXT", "1"}, {"TWO.TXT", "2"}});
    command("r", "A");
    s.keys("dy");  // ONE.TXT, in the top table
    s.key(Key::F5);
    EXPECT_EQ(window(s), std::vector<std::string>{"TWO.TXT"});
    command("r", "A");
    command("n", "TRE.TXT");
    s.key(Key::F5);
    EXPECT_EQ(window(s), std::vector<std::string>{"TRE.TXT"});
    EXPECT_EQ(files_of(a), (Files{{"tre.txt", "2"}}));
}

TEST_F(FileNames, ACopyReachesTheBottomTableUnderAnotherDrive) {
    harness::TempFolder b;
    s.map_drive('B', b.path());
    start({{"X.TXT", "x"}});
    command("r", "B");
    command("r", "A");
    command("c", "A:Y.TXT");
    s.key(Key::F5);
    s.key(Key::F5);
    EXPECT_EQ(window(s), (std::vector<std::string>{"X.TXT", "Y.TXT"}));
    EXPECT_EQ(files_of(a), (Files{{"X.TXT", "x"}, {"y.txt", "x"}}));
}

// A host file whose name is a device's (aux, con.txt, common in source
// trees) is listed, but DOS opens the device for that name: a copy from it
// would read nothing and empty the destination. It is refused, and no file
// changes.
TEST_F(FileNames, ACopyFromAFileNamedAsADeviceIsRefused) {
    const Files files = {{"aux", "aux file"}, {"con.txt", "con file"}, {"X.TXT", "x"}};
    start(files);
    ASSERT_EQ(window(s), (std::vector<std::string>{"AUX", "CON.TXT", "X.TXT"}));
    for (int entry = 0; entry < 2; entry++) {
        SCOPED_TRACE(entry);
        s.key(Key::F1);
        s.key(Key::Down, entry);
        for (const char* destination : {"X.TXT", "NEW.TXT"}) {
            SCOPED_TRACE(destination);
            command("c", destination);
            EXPECT_EQ(s.row(24), message("Could not Open Source File"));
            s.key(Key::Esc);
            EXPECT_EQ(files_of(a), files);
        }
    }
}

}  // namespace

