// Folders under DOSBox as on the emulated PC: the same screens at every mark
// while kz walks down into folders and back, the same files afterwards
// wherever a command put them, and drive C's current directory put back as
// it was before kz started. On a host folder and on a FAT diskette whose
// directories mtools made.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "machine/files.h"
#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/fat_image.h"
#include "tests/dosbox/kz_comparison.h"
#include "tests/harness/temp_folder.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

// Listed at the root: DOCS, EMPTY, TOP.TXT; in DOCS: .., LETTERS, NOTES.TXT,
// PLAN.TXT.
const std::vector<std::string> FOLDERS = {"DOCS", "DOCS/LETTERS", "EMPTY"};

std::map<std::string, std::string> files() {
    return {
        {"TOP.TXT", "top\r\n"},
        {"DOCS/NOTES.TXT", "first note\r\n"},
        {"DOCS/PLAN.TXT", "plan\r\n"},
        {"DOCS/LETTERS/DEAR.TXT", "Dear Sir,\r\n"},
    };
}

struct Script {
    const char* name;
    std::string directory;  // drive C's when kz starts
    KeyScript keys;
};

void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

class KzFolders : public dosbox::Scenario, public ::testing::WithParamInterface<Script> {};

// Drive C's directory afterwards is the one it had before kz, under DOSBox.
void expect_directory_kept(const dosbox::KzOutcome& outcome, const std::string& directory) {
    EXPECT_EQ(outcome.directory_after, "C:\\" + directory + "\r\n");
}

TEST_P(KzFolders, SameScreensFilesAndDirectory) {
    auto outcome = dosbox::compare_kz({.files = files(), .folders = FOLDERS, .directory = GetParam().directory,
                        .keys = GetParam().keys, .written_times_differ = true});
    expect_directory_kept(outcome, GetParam().directory);
}

class KzFoldersOnADiskette : public dosbox::DisketteScenario, public ::testing::WithParamInterface<Script> {};

TEST_P(KzFoldersOnADiskette, SameScreensFilesTimesAndDirectory) {
    auto outcome = dosbox::compare_kz({.files = files(), .folders = FOLDERS, .directory = GetParam().directory,
                        .keys = GetParam().keys, .image = dosbox::diskette(), .empty_image = true});
    expect_directory_kept(outcome, GetParam().directory);
}

auto scripts() {
    return ::testing::Values(
        Script{"WalkDownAndBack", "",
               KeyScript().mark().press(Key::Enter).mark().press(Key::Down).press(Key::Enter).mark()
                   .press(Key::Enter).mark().press(Key::F5).press(Key::F5).mark().press(Key::Down)
                   .press(Key::Enter).mark().press(Key::F5).press(Key::F5).mark().type("q")},
        Script{"CommandsInAFolder", "",
               KeyScript().press(Key::Enter).press(Key::Down, 2).type("c").type("NEW.TXT\r").mark()
                   .press(Key::Down, 2).type("n").type("MOVED.TXT\r").mark().press(Key::Up, 2).type("d").type("y")
                   .mark().press(Key::Up).type("d").mark().type("n").press(Key::Down).type("c")
                   .type("C:OTHER.TXT\r").mark().press(Key::F5).mark().type("q")},
        Script{"StartsInADirectoryAndPutsItBack", "DOCS",
               KeyScript().mark().press(Key::Enter).mark().press(Key::Down).press(Key::Enter).mark().type("q")});
}

std::string script_name(const ::testing::TestParamInfo<Script>& info) { return info.param.name; }

// A host folder whose name is no DOS name goes by a generated one, and
// entering it reaches that folder, under DOSBox's host-folder drive too.
// DOSBox has no long names to show, so no mark is taken while the folder of
// the long name is selected.
TEST_F(KzFolders, AGeneratedFolderName) {
    KeyScript keys = std::move(KeyScript().mark().press(Key::Down).press(Key::Enter).mark().press(Key::Down)
                                   .type("v").mark().type("q").press(Key::F5).press(Key::Up).mark().type("q"));
    dosbox::compare_kz({.files = {{"TOP.TXT", "top\r\n"}, {"Long Folder Name/inside.txt", "inside\r\n"}},
                        .folders = {"AAA", "Long Folder Name"},
                        .keys = keys});
}

// A hidden and a system folder are not listed; a folder of more files than
// a table holds lists ".." and the first 299 of them.
TEST_F(KzFoldersOnADiskette, HiddenSystemAndFullFolders) {
    std::map<std::string, std::string> many = files();
    for (int i = 0; i < 305; i++) many["BIG/F" + std::to_string(1000 + i) + ".TXT"] = "x\r\n";
    many["SECRET/IN.TXT"] = "hidden\r\n";
    KeyScript keys = std::move(KeyScript().mark().press(Key::Enter).mark().press(Key::F2)
                                   .mark().press(Key::F5).type("q"));
    auto outcome = dosbox::compare_kz({.files = many,
                                       .folders = {"BIG", "DOCS", "DOCS/LETTERS", "EMPTY", "SECRET", "SYS"},
                                       .attributes = {{"SECRET", machine::ATTRIBUTE_HIDDEN},
                                                      {"SYS", machine::ATTRIBUTE_SYSTEM}},
                                       .keys = keys,
                                       .image = dosbox::diskette(),
                                       .empty_image = true});
    ASSERT_EQ(outcome.marks.size(), 3u);
    EXPECT_EQ(dosbox::row_of(outcome.marks[0], 6), "     TOP      TXT       5          06-15-94    10:20:30");
    EXPECT_NE(dosbox::row_of(outcome.marks[1], 1).find("Number of Files = 305"), std::string::npos)
        << dosbox::row_of(outcome.marks[1], 1);
    EXPECT_EQ(dosbox::row_of(outcome.marks[2], 23).substr(0, 17), "     F1304    TXT") << "every file is listed";
}

// "." lists the hidden and system files and folders beside the others,
// marked S and H, and hides them again; the selection stays on its entry;
// a hidden file is viewed, refused as a destination, and not deleted (DOS's
// ordinary control block does not reach it): the same screens and files
// under DOSBox as on the emulated PC.
// (DOSBox 0.74
// cannot make a hidden folder of a FAT image the current directory, as DOS
// can: Enter on it says "Folder Not Found" there, so it is not entered here.)
TEST_F(KzFoldersOnADiskette, TheKeyShowsHiddenAndSystemEntries) {
    KeyScript keys = std::move(KeyScript().mark().type(".").mark().press(Key::Home).press(Key::Down).type("v").mark()
                                   .type("q").mark()
                                   .type("fTOP.TXT\r").type("c").type("H.TXT\r").mark().press(Key::Esc)
                                   .type("fH.TXT\r").type("d").type("y").mark().press(Key::Esc).type(".").mark()
                                   .type("q"));
    auto outcome = dosbox::compare_kz({.files = {{"TOP.TXT", "top\r\n"}, {"H.TXT", "hidden\r\n"},
                                                 {"S.TXT", "system\r\n"}, {"SECRET/IN.TXT", "inside\r\n"}},
                                       .folders = {"SECRET"},
                                       .attributes = {{"SECRET", machine::ATTRIBUTE_HIDDEN},
                                                      {"H.TXT", machine::ATTRIBUTE_HIDDEN},
                                                      {"S.TXT", machine::ATTRIBUTE_SYSTEM}},
                                       .keys = keys,
                                       .image = dosbox::diskette(),
                                       .empty_image = true});
    ASSERT_EQ(outcome.marks.size(), 7u);
    EXPECT_EQ(dosbox::row_of(outcome.marks[0], 3).substr(0, 17), "     TOP      TXT");
    EXPECT_EQ(dosbox::row_of(outcome.marks[1], 3).substr(0, 17), "   H SECRET      ");
    EXPECT_EQ(dosbox::row_of(outcome.marks[1], 4).substr(0, 17), "   H H        TXT");
    EXPECT_EQ(dosbox::row_of(outcome.marks[1], 5).substr(0, 17), "  S  S        TXT");
    EXPECT_EQ(dosbox::row_of(outcome.marks[1], 6).substr(0, 17), "     TOP      TXT");
    EXPECT_EQ(dosbox::row_of(outcome.marks[2], 1), "hidden") << "a hidden file is viewed";
    EXPECT_EQ(dosbox::row_of(outcome.marks[4], 24), "Destination is a Hidden or System File.  Press ESC :");
    EXPECT_EQ(dosbox::row_of(outcome.marks[5], 24), "Could Not Delete File.  Press ESC :");
    EXPECT_EQ(dosbox::row_of(outcome.marks[5], 4).substr(3, 14), "H H        TXT") << "the hidden file stays";
    EXPECT_EQ(dosbox::row_of(outcome.marks[6], 3).substr(0, 17), "     TOP      TXT");
}

// A diskette whose root holds the folder "STR" E1h "E" (as a FAT directory
// made under another DOS holds it; mtools makes it as STRXE, and the byte
// goes into its root entry afterwards) with IN.TXT inside, the other
// folders given, and ZZZ.TXT. Returns the screens before Enter on the row
// below downs and after it; Esc answers the message that Enter is to bring.
std::vector<dosbox::ScreenDump> enter_on_diskette(const std::vector<std::string>& folders, int downs, bool message) {
    dosbox::FatImage disk(dosbox::diskette());
    disk.clear();
    disk.make_directory("STRXE");
    disk.make_folders(folders);
    disk.write("STRXE/IN.TXT", "inside\r\n", harness::local_time(1994, 6, 15, 10, 20, 30));
    disk.write("ZZZ.TXT", "after\r\n", harness::local_time(1994, 6, 15, 10, 20, 30));
    {
        std::fstream image(disk.path(), std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
        size_t entry = bytes.find(std::string("STRXE      \x10", 12));
        if (entry == std::string::npos) return {};
        image.seekp(static_cast<std::streamoff>(entry + 3));
        image.put('\xE1');
    }
    dosbox::DosboxPc dos;
    dos.mount_c_image(disk.path());
    KeyScript keys;
    keys.press(Key::Down, downs).mark().press(Key::Enter).mark();
    if (message) keys.press(Key::Esc);
    keys.type("q");
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\KZ.EXE");
    EXPECT_TRUE(dos.run()) << "kz ended";
    std::vector<dosbox::ScreenDump> screens;
    for (const char* dump : {"SCREEN01.DMP", "SCREEN02.DMP"}) {
        if (auto screen = dosbox::parse_screen_dump(dos.d().read(dump))) screens.push_back(*screen);
    }
    return screens;
}

const std::string HIGH_BYTE_FOLDER = "STR\xE1" "E";

// Such a folder is listed as a folder and entered, under DOSBox's FAT
// driver too, whose path functions refuse such a byte.
TEST_F(KzFoldersOnADiskette, AFolderNameWithAByteFrom80h) {
    std::vector<dosbox::ScreenDump> screens = enter_on_diskette({}, 0, false);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(dosbox::row_of(screens[0], 3).substr(0, 29), "     " + HIGH_BYTE_FOLDER + std::string(14, ' ') + "<DIR>");
    EXPECT_EQ(dosbox::row_of(screens[0], 4).substr(5, 12), "ZZZ      TXT") << "the search goes on after the folder";
    EXPECT_EQ(dosbox::row_of(screens[1], 1).substr(0, 16), "Drive = C:\\" + HIGH_BYTE_FOLDER);
    EXPECT_EQ(dosbox::row_of(screens[1], 4).substr(5, 12), "IN       TXT");
}

// Where the folder's pattern (STR?E) finds another folder too, the folder
// is not entered rather than the other one shown under its name.
TEST_F(KzFoldersOnADiskette, AFolderPatternThatFindsAnotherTooIsNotEntered) {
    std::vector<dosbox::ScreenDump> screens = enter_on_diskette({"STRAE"}, 1, true);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(dosbox::row_of(screens[0], 4).substr(5, 5), HIGH_BYTE_FOLDER);
    EXPECT_EQ(dosbox::row_of(screens[1], 24), "Folder Not Found.  Press ESC :");
    EXPECT_EQ(dosbox::row_of(screens[1], 1).substr(0, 10), "Drive = C ");
}

INSTANTIATE_TEST_SUITE_P(Folders, KzFolders, scripts(), script_name);
INSTANTIATE_TEST_SUITE_P(Folders, KzFoldersOnADiskette, scripts(), script_name);

}  // namespace
