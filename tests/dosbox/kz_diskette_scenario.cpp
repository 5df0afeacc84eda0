// The programs run from the diskette of make dist (kz.img, mounted with
// imgmount, so on DOSBox's FAT driver). KZ.EXE lists the diskette's files,
// the programs, the help file and the demonstration disk, with the dates
// and times the diskette keeps, and shows the help screen from the
// ZADIVI.HLP beside it: the same as the emulated PC shows for a folder of
// the same files. QUILLIX.COM installs itself, its banner showing the
// version, and stays resident.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>

#include "tests/dosbox/fat_image.h"
#include "runtime/version.h"
#include "tests/dosbox/dumps.h"
#include "tests/dosbox/kz_comparison.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

class KzOnTheDiskette : public dosbox::DisketteScenario {};

// Every name listed on the screen, in the order shown.
std::vector<std::string> listed_names(const dosbox::ScreenDump& screen) {
    std::vector<std::string> names;
    for (int row = 3; row <= 23; row++) {
        std::string text = dosbox::row_of(screen, row);
        if (text.size() < 17) continue;
        std::string name = text.substr(5, 8), ext = text.substr(14, 3);
        names.push_back(name.substr(0, name.find(' ')) + "." + ext.substr(0, ext.find(' ')));
    }
    return names;
}

TEST_F(KzOnTheDiskette, ListsItsFilesAndShowsItsHelp) {
    KeyScript keys;
    keys.mark().press(Key::F2).mark().type("h").mark().press(Key::Esc).type("q");
    dosbox::KzOutcome outcome =
        dosbox::compare_kz({.keys = keys, .image = dosbox::diskette(), .program_on_c = true});
    ASSERT_EQ(outcome.marks.size(), 3u);

    std::set<std::string> expected = {"KZ.EXE", "QUILLIX.COM", "ZADIVI.HLP"};
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KZ_SOURCE_DIR) + "/data/demo")) {
        expected.insert(entry.path().filename().string());
    }
    std::set<std::string> listed;
    for (int mark = 0; mark < 2; mark++) {
        for (const std::string& name : listed_names(outcome.marks[mark])) listed.insert(name);
    }
    EXPECT_EQ(listed, expected);
    char count[32];
    std::snprintf(count, sizeof count, "Number of Files = %3zu", expected.size());
    EXPECT_NE(dosbox::row_of(outcome.marks[0], 1).find(count), std::string::npos) << dosbox::row_of(outcome.marks[0], 1);

    std::string help;
    for (int row = 0; row < 25; row++) help += dosbox::row_of(outcome.marks[2], row) + "\n";
    EXPECT_NE(help.find("THE DIRECTORY BROWSER"), std::string::npos) << help;
}

// A file with a long name on the FAT directory, under DOSBox's DOS, which
// has no long-name functions: KZ lists its short alias and the header row
// stays as it always is when it is selected; the refusals of the command
// line set the errorlevel there too.
TEST_F(KzOnTheDiskette, ALongNameWithoutLongNameFunctionsLeavesTheHeaderAlone) {
    dosbox::FatImage disk(dosbox::diskette());
    disk.clear();
    disk.write("a long file name.txt", "long\r\n", harness::local_time(1994, 6, 15, 10, 20, 30));
    dosbox::DosboxPc dos;
    dos.mount_c_image(disk.path());
    KeyScript keys;
    keys.mark().type("q");
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\KZ.EXE");
    dos.record_exit_status("QUIT");
    dos.command("D:\\KZ.EXE E: >NUL");
    dos.record_exit_status("ABSENT");
    ASSERT_TRUE(dos.run());
    std::optional<dosbox::ScreenDump> screen = dosbox::parse_screen_dump(dos.d().read("SCREEN01.DMP"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(dosbox::row_of(*screen, 2), "     NAME     EXT       SIZE           LAST UPDATE");
    EXPECT_EQ(dosbox::row_of(*screen, 3).substr(5, 12), "ALONGF~1 TXT");
    EXPECT_EQ(dos.recorded_status("QUIT"), 0);
    EXPECT_EQ(dos.recorded_status("ABSENT"), 2);
}

TEST_F(KzOnTheDiskette, QuillixStaysResident) {
    dosbox::FatImage disk(dosbox::diskette());
    dosbox::DosboxPc dos;
    dos.mount_c_image(disk.path());
    dos.command("C:\\QUILLIX.COM>D:\\BANNER.TXT");
    dos.command("D:\\SNAPSHOT.COM D:\\AFTER.SNP");
    ASSERT_TRUE(dos.run());
    std::string version = runtime::VERSION;
    EXPECT_NE(dos.d().read("BANNER.TXT").find("QUILL SHAPER utility   Version " + version), std::string::npos)
        << dos.d().read("BANNER.TXT");
    std::optional<dosbox::Snapshot> after = dosbox::parse_snapshot(dos.d().read("AFTER.SNP"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->printer_segment_start, "QUILL SHAPER " + version);
}

}  // namespace
