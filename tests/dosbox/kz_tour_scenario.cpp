// The demonstration tour under DOSBox, on the demo disk as a mounted host
// folder, where the machine tells no version of a file: the tour's own
// files are told by their entries' size, date and time alone. FASTTICK
// makes the timer tick 32 times as fast, so that three passes take seconds;
// KEYFEED gives the tour a key to drop at each of its key requests (each
// one takes one), so that the script's place is known by the keys taken,
// and ENDKZ ends kz at the last.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/dumps.h"

namespace {

namespace fs = std::filesystem;

// Script 1 asks for 263 keys a pass: the 159th completes the copy of OFFICE
// to FILE1.TST and the 204th is the D of its D Y.
constexpr int KEYS_A_PASS = 263;
constexpr int BETWEEN_COPY_AND_DELETE = 185;
constexpr uint16_t END_KEY = 0x6F00;  // Alt-F8, which ENDKZ takes as its sign

struct TourCase {
    const char* name;
    bool users_file_first;  // FILE1.TST is the user's before the tour starts
    bool replaced_in_pass;  // another program writes FILE1.TST between the tour's copy and its D Y
};

void PrintTo(const TourCase& run, std::ostream* out) { *out << run.name; }

class KzTour : public dosbox::Scenario, public ::testing::WithParamInterface<TourCase> {};

// The FILE1.TST that is not the tour's stays as it is, pass after pass, and
// the tour plays on until it is ended: every key given was taken.
TEST_P(KzTour, AFileNotTheToursUnderItsNameStays) {
    const TourCase& run = GetParam();
    dosbox::DosboxPc dos;
    for (const auto& entry : fs::directory_iterator(std::string(KZ_SOURCE_DIR) + "/data/demo")) {
        fs::copy_file(entry.path(), dos.c().file(entry.path().filename().string()));
    }
    const std::string users = "the user's own first test, longer than the tour's lines\r\n";
    if (run.users_file_first) dos.c().write("FILE1.TST", users);
    std::string letter = dos.c().read("LETTER.TXT");
    dosbox::KeyScript keys;
    for (int i = 0; i < 3 * KEYS_A_PASS + 20; i++) {
        if (run.replaced_in_pass && i == BETWEEN_COPY_AND_DELETE) keys.change();
        keys.word('x');
    }
    keys.word(END_KEY);
    dos.d().write("KEYS.KEY", keys.file_bytes());
    if (run.replaced_in_pass) {
        dos.d().write("CHANGE.NAM", "C:\\FILE1.TST");
        dos.d().write("CHANGE.DAT", users);
    }
    dos.command("D:\\FASTTICK.COM 32");
    dos.command("SET KZDEMO=1");
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\ENDKZ.COM");
    dos.command("D:\\KZ.EXE");
    dos.record_status("STATUS.TXT");
    ASSERT_TRUE(dos.run()) << "the tour stood still before the keys were used up";
    EXPECT_EQ(dos.d().read("STATUS.TXT"), "nonzero\r\n") << "ENDKZ ended kz";
    ASSERT_TRUE(dos.c().exists("FILE1.TST")) << "the tour deleted a FILE1.TST not its own";
    EXPECT_EQ(dos.c().read("FILE1.TST"), users);
    EXPECT_EQ(dos.c().read("LETTER.TXT"), letter);
    // Twenty keys into the fourth pass the tour has made nothing yet, and
    // the third pass took its own files away.
    for (const char* made : {"OFFICE", "FILE2.TST", "FILE3.TST", "FILE4.TST"}) {
        EXPECT_FALSE(dos.c().exists(made)) << made << " of the tour was left";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KzTour,
                         ::testing::Values(TourCase{"UsersFileBeforeTheTour", true, false},
                                           TourCase{"ReplacedBetweenCopyAndDelete", false, true}),
                         [](const ::testing::TestParamInfo<TourCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
