// What stands under a destination's name, and the room on the disk, under
// DOSBox on a FAT diskette (an emptied copy of kz.img, attributes set with
// mattrib, a directory made with mmd, the free space filled to a known
// figure with mtools): DOSBox's FAT driver enforces none of the attributes
// and reports a write that fills the disk as done, so kz refuses on its own
// before it touches anything, and the disk is read back after.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/dumps.h"
#include "tests/dosbox/fat_image.h"
#include "tests/dosbox/kz_comparison.h"
#include "tests/harness/fixed_lines.h"
#include "tests/sessions/viewer_lines.h"

using browser_lines::COMMAND_LINE;
using browser_lines::KEYS_LINE;
using browser_lines::message;
using dosbox::KeyScript;
using harness::Key;

namespace {

class KzDestinations : public dosbox::DisketteScenario {};

TEST_F(KzDestinations, EntriesThatAreNoVisibleWritableFileAreNeverTouched) {
    dosbox::FatImage disk(dosbox::diskette());
    disk.clear();
    time_t when = std::time(nullptr);
    disk.write("LETTER.TXT", "Dear Sir,\r\n", when);
    for (const char* name : {"H.TXT", "S.TXT", "RO.TXT"}) disk.write(name, std::string("kept ") + name, when);
    disk.set_attributes("H.TXT", "+h");
    disk.set_attributes("S.TXT", "+s");
    disk.set_attributes("RO.TXT", "+r");
    disk.make_directory("SUB");
    std::vector<std::string> entries = disk.entries();

    struct Step {
        const char* keys;
        const char* shown;
    };
    // The list shows the folder SUB, LETTER.TXT and RO.TXT; Down puts the
    // bar on LETTER.TXT.
    const Step steps[] = {
        {"cH.TXT\r", "Destination is a Hidden or System File"},
        {"cS.TXT\r", "Destination is a Hidden or System File"},
        {"cRO.TXT\r", "Could not Create File"},
        {"nSUB\r", "Could not Rename File"},
        {"nH.TXT\r", "Could not Rename File"},
    };
    KeyScript keys;
    keys.press(Key::Down);
    for (const Step& step : steps) keys.type(step.keys).mark().press(Key::Esc);
    keys.press(Key::Down).type("dy").mark().press(Key::Esc);
    keys.type("nFREE.TXT\r").mark().press(Key::Esc);
    // The put takes the block into the folder SUB of the same drive.
    keys.press(Key::Up).type("v").press(Key::F3).type("pSUB\r").mark();
    keys.type("pRO.TXT\r").mark().press(Key::Esc).type("q").type("q");
    std::vector<dosbox::ScreenDump> marks = dosbox::kz_marks_on(disk, keys);
    std::vector<std::string> expected;
    for (const Step& step : steps) expected.push_back(message(step.shown));
    for (const char* shown : {"Could Not Delete File", "Could not Rename File"}) expected.push_back(message(shown));
    expected.push_back(viewer_lines::indicator(0));
    expected.push_back(message("Could not Create File"));
    std::vector<std::string> shown;
    for (const dosbox::ScreenDump& mark : marks) shown.push_back(dosbox::row_of(mark, 24));
    EXPECT_EQ(shown, expected);

    EXPECT_EQ(disk.entries(), entries) << "no entry made beside the directory, none renamed or deleted";
    std::map<std::string, dosbox::DiskFile> files = disk.files();
    for (const char* name : {"H.TXT", "S.TXT", "RO.TXT"}) EXPECT_EQ(files[name].bytes, std::string("kept ") + name);
    EXPECT_EQ(files["SUB/LETTER.TXT"].bytes, "Dear Sir,\r\n\x1a");
}

// The diskette's clusters are 512 bytes. BIG.DAT holds 3,000 bytes (6
// clusters); OLD.TXT 190 (1 cluster), its text 189 bytes and a mark. A
// Replace is written beside the old file: with room for the new file alone
// it is refused.
const char NO_ROOM[] = "Not Enough Room on Disk for File";

struct RoomCase {
    const char* name;
    const char* keys;        // after the copy's destination
    uint64_t free_bytes;     // left on the disk before the copy
    const char* refusal;     // null where it fits
};

void PrintTo(const RoomCase& c, std::ostream* out) { *out << c.name; }

class KzRoom : public dosbox::DisketteScenario, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(KzRoom, IsCheckedInWholeClustersBeforeAnythingIsCut) {
    const RoomCase& c = GetParam();
    dosbox::FatImage disk(dosbox::diskette());
    disk.clear();
    time_t when = std::time(nullptr);
    std::string big, old;
    for (int i = 0; i < 3000; i++) big += static_cast<char>('a' + i % 26);
    for (int i = 0; i < 189; i++) old += static_cast<char>('A' + i % 26);
    old += '\x1a';
    disk.write("BIG.DAT", big, when);
    disk.write("OLD.TXT", old, when);
    disk.leave_free(c.free_bytes);
    KeyScript keys = std::move(KeyScript().type("c").type(c.keys).mark());
    if (c.refusal != nullptr) keys.press(Key::Esc);  // the message
    keys.type("q");
    std::vector<dosbox::ScreenDump> marks = dosbox::kz_marks_on(disk, keys);
    ASSERT_EQ(marks.size(), 1u);
    std::map<std::string, dosbox::DiskFile> files = disk.files();
    EXPECT_EQ(files["BIG.DAT"].bytes, big);
    if (c.refusal == nullptr) {
        EXPECT_EQ(dosbox::row_of(marks[0], 0), COMMAND_LINE);
        EXPECT_EQ(dosbox::row_of(marks[0], 24), KEYS_LINE) << "no message";
        std::string keys = c.keys;
        std::string written = keys.back() == 'r' ? big : keys.back() == 'a' ? old.substr(0, 189) + big : old;
        EXPECT_EQ(files["OLD.TXT"].bytes, written);
        if (keys.find("NEW") != std::string::npos) {
            EXPECT_EQ(files["NEW.TXT"].bytes, big);
        }
    } else {
        EXPECT_EQ(dosbox::row_of(marks[0], 24), message(c.refusal));
        EXPECT_EQ(files["OLD.TXT"].bytes, old);
        EXPECT_EQ(files.count("NEW.TXT"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KzRoom,
                         ::testing::Values(RoomCase{"NewExactly", "NEW.TXT\r", 3072, nullptr},
                                           RoomCase{"NewOneClusterLess", "NEW.TXT\r", 2560, NO_ROOM},
                                           RoomCase{"NewOneClusterMore", "NEW.TXT\r", 3584, nullptr},
                                           RoomCase{"ReplaceExactly", "OLD.TXT\rr", 3072, nullptr},
                                           RoomCase{"ReplaceRoomForTheNewFileAlone", "OLD.TXT\rr", 2560, kz::NO_SAFE_REPLACE},
                                           RoomCase{"ReplaceOneClusterLessThanAlone", "OLD.TXT\rr", 2048, NO_ROOM},
                                           RoomCase{"AppendExactly", "OLD.TXT\ra", 3072, nullptr},
                                           RoomCase{"AppendOneClusterLess", "OLD.TXT\ra", 2560, NO_ROOM}));

}  // namespace

namespace {

// Every copy gives back what DOS holds for its source and its destination:
// DOSBox keeps a control block's file open until the block is closed, and
// a run of copies that left their sources open found no room to open the
// next source.
class KzManyCopies : public dosbox::Scenario {};

TEST_F(KzManyCopies, EachCopyClosesWhatItOpened) {
    constexpr int COPIES = 24;
    dosbox::DosboxPc dos;
    KeyScript keys;
    char name[16];
    for (int i = 0; i < COPIES; i++) {
        std::snprintf(name, sizeof name, "F%02d.TXT", i);
        dos.c().write(name, std::string("file ") + name + "\r\n");
        keys.type(std::string("f") + name + "\r");
        std::snprintf(name, sizeof name, "G%02d.TXT", i);
        keys.type(std::string("c") + name + "\r");
    }
    keys.mark().type("q");
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\KZ.EXE");
    ASSERT_TRUE(dos.run()) << "kz waited for more keys than the script has: a copy failed";
    std::vector<dosbox::ScreenDump> marks = dosbox::marks_in(dos.d());
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(dosbox::row_of(marks[0], 24), KEYS_LINE) << "no message";
    for (int i = 0; i < COPIES; i++) {
        std::snprintf(name, sizeof name, "G%02d.TXT", i);
        ASSERT_TRUE(dos.c().exists(name)) << name;
        EXPECT_EQ(dos.c().read(name), std::string("file F") + (name + 1) + "\r\n");
    }
}

}  // namespace

namespace {

// A Replace on a mounted host folder whose host disk is full: DOSBox's
// function 36h tells its own stand-in figure, so only the write finds the
// disk full. The new file goes beside the old one under a scratch name
// first, and the old one stays whole. Drive C is a small tmpfs, which only
// root may mount.
class KzFullHostFolder : public dosbox::Scenario {};

TEST_F(KzFullHostFolder, AReplaceThatFailsKeepsTheOldFile) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    dosbox::DosboxPc dos;
    const std::string c = dos.c().path();
    if (mount("tmpfs", c.c_str(), "tmpfs", 0, "size=400k") != 0) GTEST_SKIP() << "no tmpfs could be mounted";
    struct Unmount {
        std::string path;
        ~Unmount() { umount(path.c_str()); }
    } unmount{c};
    const std::string old(50000, 'o');
    dos.c().write("DST.BIN", old);
    dos.c().write("SRC.BIN", std::string(300000, 's'));
    KeyScript keys;
    keys.press(Key::Down).type("cDST.BIN\r").type("r").mark().press(Key::Esc).type("q");
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\KZ.EXE");
    ASSERT_TRUE(dos.run()) << "kz waited for more keys than the script has";
    std::vector<dosbox::ScreenDump> marks = dosbox::marks_in(dos.d());
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(dosbox::row_of(marks[0], 24), message("Error in Writing File"));
    ASSERT_TRUE(dos.c().exists("DST.BIN")) << "the old file was deleted";
    EXPECT_TRUE(dos.c().read("DST.BIN") == old) << "the old file changed";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(c)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DST.BIN", "SRC.BIN"})) << "no scratch file left";
}

}  // namespace
