// kz's writes under DOSBox on FAT12 and FAT16 images made with mkfs.vfat and
// mtools, checked with fsck.vfat after.
//
// A copy into a folder whose one cluster of entries is full, on a disk with
// only a few clusters free: DOSBox's FAT driver takes a free
// cluster for the folder before the new file's data has any; when that was
// the last one, the data goes to "cluster 0", which lies on the root
// directory, and the root's entries are lost. No search shows whether the
// folder's entries are full (the entries of long names another system
// wrote lie there unseen), so kz counts a cluster for the folder in the
// room every new file in a folder needs: a copy that cannot fit whole is
// refused with nothing written, and one that fits leaves a clean disk.
//
// An append over a file whose text ends in 1Ah with more bytes after it
// than the append writes: DOSBox's FAT driver cannot shorten a file (a
// write of no records leaves its size), so kz writes such an append beside
// the file, as it writes a Replace, and the file ends where the appended
// bytes end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/dumps.h"
#include "tests/dosbox/fat_image.h"
#include "tests/dosbox/kz_comparison.h"
#include "tests/harness/fixed_lines.h"

using dosbox::KeyScript;
using harness::Key;

namespace {

constexpr const char* FSCK = "/usr/sbin/fsck.vfat";
constexpr uint64_t CLUSTER_BYTES = 512;
constexpr int ROOT_FILES = 24;
// SUB's one cluster holds 16 entries: ".", ".." and these.
constexpr int SUB_FILES = 14;

struct FullFolderCase {
    const char* name;
    const char* format;  // the mkfs.vfat options and size in KiB of the image
    uint64_t free_clusters;
    uint64_t source_bytes;  // SUB\A.TXT, copied to SUB\NEW.TXT
    bool fits;
    // Of SUB's 14 entries after A.TXT's, pairs taken by files of long
    // names (an entry of the long name before each short one, which no
    // search of DOS's shows), and files deleted after (entries DOS takes
    // again).
    int long_named = 0;
    int deleted = 0;
};

void PrintTo(const FullFolderCase& c, std::ostream* out) { *out << c.name; }

// A blank image of a diskette's size, which DOSBox mounts as a diskette:
// 1,440 KiB for FAT12, 2,880 KiB in clusters of one sector for FAT16 (more
// than 4,084 clusters).
std::string blank_image(const harness::TempFolder& folder, const std::string& format) {
    std::string path = folder.file("blank.img");
    size_t size = format.rfind(' ');
    std::string command = "/usr/sbin/mkfs.vfat -C " + format.substr(0, size) + " '" + path + "'" +
                          format.substr(size) + " > /dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("mkfs.vfat failed: " + command);
    return path;
}

class FatScenario : public dosbox::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        if (IsSkipped()) return;
        if (!dosbox::mtools_available()) GTEST_SKIP() << "mtools is not installed (make deps, as root)";
        if (access(FSCK, X_OK) != 0) GTEST_SKIP() << "dosfstools is not installed (make deps, as root)";
    }
};

class KzFullFolder : public FatScenario, public ::testing::WithParamInterface<FullFolderCase> {};

TEST_P(KzFullFolder, ACopyThatCannotFitWholeIsRefusedAndTheDiskStaysClean) {
    const FullFolderCase& c = GetParam();
    harness::TempFolder images;
    dosbox::FatImage disk(blank_image(images, c.format));
    time_t when = std::time(nullptr);
    for (int i = 0; i < ROOT_FILES; i++) disk.write("ROOT" + std::to_string(i) + ".TXT", "root file", when);
    disk.make_directory("SUB");
    std::string source(c.source_bytes, 's');
    disk.write("SUB/A.TXT", source, when);
    for (int i = 0; i < c.long_named; i++) disk.write("SUB/longname" + std::to_string(i) + ".txt", "x", when);
    for (int i = 1; i < SUB_FILES - 2 * c.long_named; i++) disk.write("SUB/F" + std::to_string(i) + ".TXT", "x", when);
    for (int i = 1; i <= c.deleted; i++) {
        std::string command = "mdel -i '" + disk.path() + "' ::SUB/F" + std::to_string(i) + ".TXT";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    disk.leave_free(c.free_clusters * CLUSTER_BYTES);
    ASSERT_EQ(disk.file_system_faults(), "");
    std::map<std::string, dosbox::DiskFile> before = disk.files();

    // SUB is listed first; in it ".." and then A.TXT.
    KeyScript keys;
    keys.type("\r").press(Key::Down).type("cNEW.TXT\r").mark();
    if (!c.fits) keys.press(Key::Esc);
    keys.type("q");
    std::vector<dosbox::ScreenDump> marks = dosbox::kz_marks_on(disk, keys);
    ASSERT_EQ(marks.size(), 1u);

    EXPECT_EQ(disk.file_system_faults(), "") << "the disk is damaged";
    std::map<std::string, dosbox::DiskFile> after = disk.files();
    if (c.fits) {
        EXPECT_EQ(dosbox::row_of(marks[0], 24), "F1 First File  F2 Last File  F5 Quit") << "no message";
        EXPECT_EQ(after["SUB/NEW.TXT"].bytes, source);
        after.erase("SUB/NEW.TXT");
    } else {
        EXPECT_EQ(dosbox::row_of(marks[0], 24), "Not Enough Room on Disk for File.  Press ESC :");
    }
    EXPECT_EQ(after, before) << "every other file as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KzFullFolder,
    ::testing::Values(FullFolderCase{"Fat12OneClusterFree", "-F 12 -s 1 1440", 1, 100, false},
                      FullFolderCase{"Fat12TwoFreeForTwoClustersOfData", "-F 12 -s 1 1440", 2, 1024, false},
                      FullFolderCase{"Fat12OneMoreThanTheData", "-F 12 -s 1 1440", 2, 100, true},
                      FullFolderCase{"Fat16OneClusterFree", "-F 16 -s 1 2880", 1, 100, false},
                      FullFolderCase{"Fat16OneMoreThanTheData", "-F 16 -s 1 2880", 3, 1024, true},
                      FullFolderCase{"Fat12LongNamesFillTheFolder", "-F 12 -s 1 1440", 1, 100, false, 6},
                      FullFolderCase{"Fat16LongNamesFillTheFolder", "-F 16 -s 1 2880", 1, 100, false, 6},
                      // No search tells whether the entries are full: the
                      // folder's cluster is kept in reserve all the same.
                      FullFolderCase{"Fat12DeletedEntriesTakenAgain", "-F 12 -s 1 1440", 1, 100, false, 0, 2},
                      FullFolderCase{"Fat16DeletedEntriesTakenAgain", "-F 16 -s 1 2880", 1, 100, false, 0, 2}),
    [](const ::testing::TestParamInfo<FullFolderCase>& info) { return std::string(info.param.name); });

// A file that ends on a cluster's last byte, on a disk with just the
// clusters its data needs free: a new file, and a Replace written beside
// the old file, which still holds its own cluster meanwhile.
struct ExactFitCase {
    const char* name;
    const char* format;
    const char* destination;
    const char* answer;  // "" for a new file
};

void PrintTo(const ExactFitCase& c, std::ostream* out) { *out << c.name; }

class KzExactFit : public FatScenario, public ::testing::WithParamInterface<ExactFitCase> {};

TEST_P(KzExactFit, AFileThatFillsTheDiskToItsLastByteLeavesItClean) {
    const ExactFitCase& c = GetParam();
    harness::TempFolder images;
    dosbox::FatImage disk(blank_image(images, c.format));
    time_t when = std::time(nullptr);
    const std::string source(2 * CLUSTER_BYTES, 's');
    disk.write("A.TXT", source, when);
    disk.write("OLD.TXT", "old text\r\n", when);
    disk.leave_free(2 * CLUSTER_BYTES);
    ASSERT_EQ(disk.file_system_faults(), "");
    std::map<std::string, dosbox::DiskFile> before = disk.files();

    KeyScript keys;  // A.TXT is listed first
    keys.type(std::string("c") + c.destination + "\r" + c.answer).mark().type("q");
    std::vector<dosbox::ScreenDump> marks = dosbox::kz_marks_on(disk, keys);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(disk.file_system_faults(), "") << "the disk is damaged";
    std::map<std::string, dosbox::DiskFile> after = disk.files();
    EXPECT_EQ(dosbox::row_of(marks[0], 24), "F1 First File  F2 Last File  F5 Quit") << "no message";
    EXPECT_EQ(after[c.destination].bytes, source);
    after.erase(c.destination);
    before.erase(c.destination);
    EXPECT_EQ(after, before) << "every other file as it was, and no scratch file";
}

INSTANTIATE_TEST_SUITE_P(Cases, KzExactFit,
                         ::testing::Values(ExactFitCase{"Fat12New", "-F 12 -s 1 1440", "NEW.TXT", ""},
                                           ExactFitCase{"Fat12Replace", "-F 12 -s 1 1440", "OLD.TXT", "r"},
                                           ExactFitCase{"Fat16New", "-F 16 -s 1 2880", "NEW.TXT", ""},
                                           ExactFitCase{"Fat16Replace", "-F 16 -s 1 2880", "OLD.TXT", "r"}),
                         [](const ::testing::TestParamInfo<ExactFitCase>& info) { return std::string(info.param.name); });

// A root whose entries are all taken has none for the scratch file a
// Replace, or an append over the mark, is written in first: the append is
// written in place, as on a disk without room for both, and the Replace is
// refused, since written in place it would leave neither file when stopped.
struct FullRootCase {
    const char* name;
    const char* old_text;
    const char* answer;
    const char* expected_text;  // OLD.TXT's afterwards: these bytes, then A.TXT's unless refused
    bool refused;               // the Replace is refused with NO_SAFE_REPLACE
};

void PrintTo(const FullRootCase& c, std::ostream* out) { *out << c.name; }

class KzFullRoot : public FatScenario, public ::testing::WithParamInterface<FullRootCase> {};

TEST_P(KzFullRoot, AnAppendIsWrittenInPlaceAndAReplaceRefused) {
    const FullRootCase& c = GetParam();
    constexpr int ROOT_ENTRIES = 224;  // a 1.44 MB diskette's
    harness::TempFolder images;
    dosbox::FatImage disk(blank_image(images, "-F 12 -s 1 1440"));
    time_t when = std::time(nullptr);
    const std::string source = "the new text\r\n";
    disk.write("A.TXT", source, when);
    disk.write("OLD.TXT", c.old_text, when);
    for (int i = 2; i < ROOT_ENTRIES; i++) disk.write("F" + std::to_string(i) + ".TXT", "x", when);
    std::map<std::string, dosbox::DiskFile> before = disk.files();

    KeyScript keys;  // A.TXT is listed first
    keys.type(std::string("cOLD.TXT\r") + c.answer).mark().type(c.refused ? "\x1bq" : "q");
    std::vector<dosbox::ScreenDump> marks = dosbox::kz_marks_on(disk, keys);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(dosbox::row_of(marks[0], 24), c.refused ? harness::message(kz::NO_SAFE_REPLACE)
                                                      : "F1 First File  F2 Last File  F5 Quit");
    EXPECT_EQ(disk.file_system_faults(), "") << "the disk is damaged";
    std::map<std::string, dosbox::DiskFile> after = disk.files();
    EXPECT_EQ(after["OLD.TXT"].bytes, std::string(c.expected_text) + (c.refused ? "" : source));
    after.erase("OLD.TXT");
    before.erase("OLD.TXT");
    EXPECT_EQ(after, before) << "every other file as it was";
}

INSTANTIATE_TEST_SUITE_P(Cases, KzFullRoot,
                         ::testing::Values(FullRootCase{"Replace", "old text\r\n", "r", "old text\r\n", true},
                                           FullRootCase{"AppendOverTheMark", "old text\r\n\x1a", "a", "old text\r\n", false}),
                         [](const ::testing::TestParamInfo<FullRootCase>& info) { return std::string(info.param.name); });

class KzAppendOverATail : public FatScenario, public ::testing::WithParamInterface<const char*> {};

TEST_P(KzAppendOverATail, EndsWhereTheAppendedBytesEnd) {
    harness::TempFolder images;
    dosbox::FatImage disk(blank_image(images, GetParam()));
    time_t when = std::time(nullptr);
    const std::string letter = "Dear Sir,\r\nThank you.\r\n";
    disk.write("LETTER.TXT", letter, when);
    disk.write("TAIL.TXT", "HEAD\x1a" + std::string(100, 't'), when);
    KeyScript keys;
    keys.type("cTAIL.TXT\ra").mark().type("q");
    std::vector<dosbox::ScreenDump> marks = dosbox::kz_marks_on(disk, keys);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(dosbox::row_of(marks[0], 24), "F1 First File  F2 Last File  F5 Quit") << "no message";
    std::map<std::string, dosbox::DiskFile> files = disk.files();
    EXPECT_EQ(files["TAIL.TXT"].bytes, "HEAD" + letter);
    EXPECT_EQ(files["LETTER.TXT"].bytes, letter);
    EXPECT_EQ(files.size(), 2u) << "no scratch file left";
    EXPECT_EQ(disk.file_system_faults(), "");
}

INSTANTIATE_TEST_SUITE_P(Fats, KzAppendOverATail, ::testing::Values("-F 12 -s 1 1440", "-F 16 -s 1 2880"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "Fat12" : "Fat16");
                         });

}  // namespace
