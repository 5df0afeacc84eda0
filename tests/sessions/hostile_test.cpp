// A hostile user's attacks on the stopped and failing copies, the put into
// other folders, the tags kept through a re-read, and listings reused while
// a folder's stamp stays: each test states what must hold, and fails where
// it does not.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Key;
using harness::Session;
using browser_lines::KEYS_LINE;

namespace {

namespace fs = std::filesystem;

const std::string BIG(3 << 20, 'y');
const std::string OLD = std::string("old text\x1a") + "tail after the mark";

// Every regular file below the folder, by its path as spelt, with its bytes.
std::map<std::string, std::string> files_below(const harness::TempFolder& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder.path())) {
        if (!e.is_regular_file()) continue;
        std::string path = fs::relative(e.path(), folder.path()).string();
        files[path] = folder.read(path);
    }
    return files;
}

[[maybe_unused]] void start_on(Session& s, const harness::TempFolder& c, const harness::TempFolder& b) {
    s.map_drive('C', c.path());
    s.map_drive('B', b.path());
    s.set_default_drive('C');
    s.start();
}

constexpr int64_t NO_QUOTA = INT64_MIN;

// How the append is started, stopped or made to fail.
struct AppendAttack {
    const char* name;
    bool tagged;       // a group of one, or the selected file alone
    int64_t quota;     // B's quota past the appended file's size (NO_QUOTA: none)
    bool stand_in;     // B reports a stand-in's room, whatever its quota
    Key stop;          // F5 or Esc typed after the answer; Key::F1 for none
};

class AppendAttacks : public ::testing::TestWithParam<AppendAttack> {};

// Whatever stops or fails the append, B:OLD.TXT holds its old bytes, mark
// and tail too, and no scratch file is left beside it.
TEST_P(AppendAttacks, TheOldFileComesBackWhole) {
    const AppendAttack& a = GetParam();
    harness::TempFolder c, b;
    c.write("AA.DAT", BIG);
    b.write("OLD.TXT", OLD);
    Session s;
    s.map_drive('C', c.path());
    s.map_drive('B', b.path());
    if (a.quota != NO_QUOTA)
        s.pc().set_drive_quota('B', static_cast<uint64_t>(static_cast<int64_t>(OLD.find('\x1a') + BIG.size()) + a.quota));
    if (a.stand_in) s.pc().report_stand_in_space('B');
    s.set_default_drive('C');
    s.start();
    if (a.tagged) {
        s.keys(" ");
        s.keys("cB:OLD.TXT\r");
        s.type("ya");
    } else {
        s.keys("cB:OLD.TXT\r");
        s.type("a");
    }
    if (a.stop != Key::F1) s.press(a.stop);
    s.run();
    std::string shown = s.row(24);
    for (int i = 0; i < 3 && !s.ended(); i++) s.key(Key::Esc);
    EXPECT_TRUE(b.read("OLD.TXT") == OLD) << "shown: " << shown << "; " << b.read("OLD.TXT").size() << " bytes";
    EXPECT_EQ(files_below(b).size(), 1u) << "no scratch file is left; shown: " << shown;
    EXPECT_EQ(c.read("AA.DAT"), BIG);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AppendAttacks,
    ::testing::Values(
        // room for the appended file alone: written in place
        AppendAttack{"AloneInPlaceF5", false, 20, false, Key::F5},
        AppendAttack{"AloneInPlaceEsc", false, 20, false, Key::Esc},
        AppendAttack{"TaggedInPlaceEsc", true, 20, false, Key::Esc},
        // room for both: written beside
        AppendAttack{"AloneBesideF5", false, NO_QUOTA, false, Key::F5},
        AppendAttack{"TaggedBesideEsc", true, NO_QUOTA, false, Key::Esc},
        // the disk tells more room than it has: the write fails
        AppendAttack{"FullDiskBeside", false, -1000, true, Key::F1},
        AppendAttack{"TaggedFullDiskBeside", true, -1000, true, Key::F1},
        // in place, a byte short of the room needed: the write fails at the end
        AppendAttack{"FullDiskInPlaceShortByOne", false, -1, false, Key::F1},
        AppendAttack{"FullDiskInPlaceShortByAHundred", false, -100, false, Key::F1},
        AppendAttack{"TaggedFullDiskInPlaceShortByOne", true, -1, false, Key::F1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Another program cuts the source while an append runs: in place, the old
// file's mark and tail were written over and must come back; beside, the
// scratch file must go.
struct CutWhileAppending {
    const char* name;
    int64_t quota;  // past the appended file's size
};

class SourceCutMeanwhile : public ::testing::TestWithParam<CutWhileAppending> {};

TEST_P(SourceCutMeanwhile, TheOldFileComesBackWhole) {
    harness::TempFolder c, b;
    c.write("AA.DAT", BIG);
    b.write("OLD.TXT", OLD);
    Session s;
    s.map_drive('C', c.path());
    s.map_drive('B', b.path());
    s.pc().set_drive_quota('B', static_cast<uint64_t>(static_cast<int64_t>(OLD.find('\x1a') + BIG.size()) +
                                                      GetParam().quota));
    s.pc().cut_file_while_read('C', "AA.DAT", 1 << 20);
    s.set_default_drive('C');
    s.start();
    s.keys("cB:OLD.TXT\r");
    s.keys("a");
    std::string shown = s.row(24);
    for (int i = 0; i < 3 && !s.ended(); i++) s.key(Key::Esc);
    EXPECT_TRUE(b.read("OLD.TXT") == OLD) << "shown: " << shown << "; " << b.read("OLD.TXT").size() << " bytes";
    EXPECT_EQ(files_below(b).size(), 1u) << "no scratch file is left; shown: " << shown;
}

INSTANTIATE_TEST_SUITE_P(Ways, SourceCutMeanwhile,
                         ::testing::Values(CutWhileAppending{"InPlace", 20},
                                           CutWhileAppending{"Beside", 1 << 22}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
