// The demonstration tour on a copy of the demo disks (data/demo as drive C,
// data/demo-b as drive B), played through the browser and the viewer in
// virtual time for several passes of each sequence, and the files it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Session;

namespace {

namespace fs = std::filesystem;

// A pass of DEMO_SCRIPT_1 waits 5,490 ticks; every key and clock read
// costs a tick more.
constexpr uint32_t PASS_TICKS = 6000;
constexpr uint32_t STEP_TICKS = 10;
const char FOUND_LINE[] = "As you know, we move to our new office at the end of this month. The";

void copy_folder(const std::string& from, const harness::TempFolder& to) {
    for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), to.file(e.path().filename().string()));
}

std::map<std::string, std::string> contents(const harness::TempFolder& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder.path())) {
        files[e.path().filename().string()] = folder.read(e.path().filename().string());
    }
    return files;
}

// Lines first to last of the text, as stored, each with its line feed.
std::string lines_of(const std::string& text, int first, int last) {
    size_t start = 0;
    for (int i = 0; i < first; i++) start = text.find('\n', start) + 1;
    size_t end = start;
    for (int i = first; i <= last; i++) end = text.find('\n', end) + 1;
    return text.substr(start, end - start);
}

class Tour : public ::testing::Test {
protected:
    void start(const char* kzdemo) {
        copy_folder(KZ_DATA_DIR "/demo", c);
        copy_folder(KZ_DATA_DIR "/demo-b", b);
        disk = contents(c);
        s.map_drive('C', c.path());
        s.map_drive('B', b.path());
        s.pc().set_environment("KZDEMO", kzdemo);
        s.start();
    }
    // Plays ticks in small steps, noting what the screen showed on the way.
    void play(uint32_t ticks) {
        for (uint32_t t = 0; t < ticks && !s.ended(); t += STEP_TICKS) {
            s.run_ticks(STEP_TICKS);
            if (s.row(24) == "+SEARCH: office" && s.row(1) == FOUND_LINE) found_office = true;
            if (s.row(0) == "Put Block to File : OFFICE") typed_put = true;
            if (s.row(0).substr(0, 9) == "VIEW FILE") viewed = true;
        }
    }
    harness::TempFolder c, b;
    std::map<std::string, std::string> disk;
    Session s;
    bool found_office = false;
    bool typed_put = false;
    bool viewed = false;
};

TEST_F(Tour, Script1SearchesPutsToOfficeAndCopiesItOverAndOver) {
    start("1");
    play(PASS_TICKS);
    ASSERT_FALSE(s.ended());
    EXPECT_TRUE(found_office) << "the search for office found line 18 of LETTER.TXT";
    EXPECT_TRUE(typed_put);
    // F3 on line 18, twelve times Down, F3: lines 18 to 30, and one 1Ah.
    std::string office = lines_of(disk["LETTER.TXT"], 18, 30) + "\x1a";
    std::map<std::string, std::string> expected = disk;
    expected["OFFICE"] = office;
    // OFFICE copied to FILE1.TST, FILE1.TST to FILE2.TST to FILE4.TST, then
    // FILE1.TST deleted.
    for (const char* copy : {"FILE2.TST", "FILE3.TST", "FILE4.TST"}) expected[copy] = office;
    EXPECT_EQ(contents(c), expected);
    // The later passes find OFFICE there: the destination question takes
    // the script's M as no answer, and its message the keys up to the next
    // Esc, so OFFICE is neither appended to nor replaced.
    play(3 * PASS_TICKS);
    ASSERT_FALSE(s.ended()) << "kz still runs after four passes";
    EXPECT_EQ(contents(c), expected);
    EXPECT_EQ(contents(b).size(), 3u);
    s.type("q");
    s.run_ticks(100);
    EXPECT_FALSE(s.ended()) << "q ends the tour, not kz";
}

// Scripts 2 and 3 type L after finding LETTER.TXT and S in the file list,
// keys the browser does not take: each message takes the script's keys up
// to its next Esc, so the sequence goes round without reaching V.
TEST_F(Tour, Scripts2And3PlayInTurnWithoutEnding) {
    start("yes");
    play(4 * PASS_TICKS);
    ASSERT_FALSE(s.ended());
    EXPECT_FALSE(viewed);
    EXPECT_EQ(contents(c), disk) << "no file of the demo disk is touched";
    EXPECT_EQ(contents(b).size(), 3u);
}

}  // namespace
