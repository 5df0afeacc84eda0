// Copy, append and put of files of a few hundred kilobytes under DOSBox as on
// the emulated PC, on every kind of disk DOSBox's file services differ on: a
// mounted host folder, the 1.44 MB diskette, and FAT12 and FAT16 hard disk
// images. The real PC moves such files in large records where kz asks for
// them a byte a record; the screens, the files and (on an image) their
// dates and times must come out the same, and fsck.vfat must find each
// image's file system whole afterwards (compare_kz checks it).
//
// The sizes end off a cluster's boundary: DOSBox's FAT driver gives a file
// that ends on one a cluster too many, whoever writes it (its own COPY too).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/fat_image.h"
#include "tests/dosbox/kz_comparison.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

// Lines of text with no 1Ah, so that the append takes OLD.TXT's whole text
// and the put's block ends at the file's end.
std::string text_of(size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; i++) text += "line " + std::to_string(i) + " of a large text\r\n";
    text.resize(bytes - 2);
    return text + "\r\n";
}

// Listed in this order: BIG.TXT (selected at start), OLD.TXT.
std::map<std::string, std::string> files() {
    return {{"BIG.TXT", text_of(262'147)}, {"OLD.TXT", "Old text\r\n\x1a"}};
}

enum class Disk { FOLDER, DISKETTE, FAT12_HARD_DISK, FAT16_HARD_DISK };

struct Work {
    std::string name;
    Disk disk;
    KeyScript keys;
};

void PrintTo(const Work& work, std::ostream* out) { *out << work.name; }

class KzLargeFiles : public dosbox::Scenario, public ::testing::WithParamInterface<Work> {
protected:
    void SetUp() override {
        dosbox::Scenario::SetUp();
        if (IsSkipped() || GetParam().disk == Disk::FOLDER) return;
        if (!dosbox::mtools_available() || !dosbox::dosfstools_available()) {
            GTEST_SKIP() << "mtools or dosfstools is not installed (make deps, as root)";
        }
        if (GetParam().disk == Disk::DISKETTE && !std::filesystem::exists(dosbox::diskette())) {
            GTEST_SKIP() << "make dist has not built " << dosbox::diskette();
        }
    }
};

TEST_P(KzLargeFiles, SameScreensAndFiles) {
    dosbox::KzCase run{.files = files(), .keys = GetParam().keys};
    switch (GetParam().disk) {
        case Disk::FOLDER: run.written_times_differ = true; break;
        case Disk::DISKETTE: run.image = dosbox::diskette(); run.empty_image = true; break;
        case Disk::FAT12_HARD_DISK: run.image = dosbox::hard_disk(12, 8); break;
        case Disk::FAT16_HARD_DISK: run.image = dosbox::hard_disk(16, 20); break;
    }
    dosbox::compare_kz(run);
}

KeyScript copy() { return std::move(KeyScript().mark().type("c").type("COPY.TXT\r").mark().type("q")); }
KeyScript append() { return std::move(KeyScript().type("c").type("OLD.TXT\r").mark().type("a").mark().type("q")); }
// The whole file marked in the viewer and put to a new file, then appended
// to OLD.TXT.
KeyScript put() {
    return std::move(KeyScript().type("v").press(Key::F3).press(Key::End).press(Key::F3).mark().type("pPUT.TXT\r")
                         .mark().type("pOLD.TXT\ra").mark().type("q").mark().type("q"));
}

auto works() {
    std::vector<Work> all;
    const std::pair<const char*, Disk> disks[] = {{"OnAFolder", Disk::FOLDER},
                                                  {"OnTheDiskette", Disk::DISKETTE},
                                                  {"OnAFat12HardDisk", Disk::FAT12_HARD_DISK},
                                                  {"OnAFat16HardDisk", Disk::FAT16_HARD_DISK}};
    for (const auto& [where, disk] : disks) {
        all.push_back({std::string("Copy") + where, disk, copy()});
        all.push_back({std::string("Append") + where, disk, append()});
        all.push_back({std::string("Put") + where, disk, put()});
    }
    return ::testing::ValuesIn(all);
}

std::string work_name(const ::testing::TestParamInfo<Work>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(LargeFiles, KzLargeFiles, works(), work_name);

}  // namespace
