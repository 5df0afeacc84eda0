// A folder of 5,000 files under DOSBox, on a mounted host folder and in a
// folder of a FAT16 hard disk image, screen for screen as on the emulated PC:
// the first screen, F2 to the last entry, Find of the last name, a copy of
// it and the entry before the last tagged and deleted, on either disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/dosbox/fat_image.h"
#include "tests/dosbox/kz_comparison.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

constexpr int FOLDER_FILES = 5000;

enum class Disk { FOLDER, FAT16_HARD_DISK };

struct Place {
    std::string name;
    Disk disk;
};

void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

class KzLargeFolder : public dosbox::Scenario, public ::testing::WithParamInterface<Place> {
protected:
    void SetUp() override {
        dosbox::Scenario::SetUp();
        if (IsSkipped() || GetParam().disk == Disk::FOLDER) return;
        if (!dosbox::mtools_available() || !dosbox::dosfstools_available()) {
            GTEST_SKIP() << "mtools or dosfstools is not installed (make deps, as root)";
        }
    }
};

std::string numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.TXT", i);
    return name;
}

TEST_P(KzLargeFolder, SameScreensAndFiles) {
    dosbox::KzCase run{.folders = {"BIG"}, .directory = "BIG"};
    for (int i = 0; i < FOLDER_FILES; i++) run.files["BIG/" + numbered(i)] = numbered(i);
    const std::string last = numbered(FOLDER_FILES - 1);
    run.keys.mark().press(Key::F2).mark();
    run.keys.press(Key::F1).type("f" + last.substr(0, 5) + "\r").mark();
    run.keys.type("cCOPY.TXT\r").mark();
    // Each file holds its own name and the entry deleted is not the one
    // copied, so that the copy never looks like a rename of a file deleted.
    run.keys.press(Key::F2).press(Key::Up).type(" ").type("d").type("y").mark();
    run.keys.type("q");
    run.written_times_differ = true;
    if (GetParam().disk == Disk::FAT16_HARD_DISK) run.image = dosbox::hard_disk(16, 20);
    dosbox::compare_kz(run);
}

INSTANTIATE_TEST_SUITE_P(Places, KzLargeFolder,
                         ::testing::Values(Place{"OnAFolder", Disk::FOLDER},
                                           Place{"OnAFat16HardDisk", Disk::FAT16_HARD_DISK}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
