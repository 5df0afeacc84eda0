// Start-up, main and shutdown: the drive argument, the argument count and
// every way the program ends.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/session.h"
#include "runtime/version.h"
#include "tests/harness/temp_folder.h"

using harness::Session;

namespace {

// Starts kz with different command tails and checks the screen and what it leaves behind at the
// end: exit status, cursor and default drive. An accepted drive brings up the browser, which q has
// to leave; a refused one or /? ends the program without a key.
struct DriveCase {
    const char* tail;
    char shown_drive;  // 0: refused
};

class DriveArgument : public ::testing::TestWithParam<DriveCase> {};

TEST_P(DriveArgument, ChoosesOrRefusesTheDrive) {
    harness::TempFolder a, b, c;
    Session s;
    s.map_drive('A', a.path());
    s.map_drive('B', b.path());
    s.map_drive('C', c.path());
    s.set_default_drive('A');
    s.start(GetParam().tail);
    if (GetParam().shown_drive != 0) {
        EXPECT_EQ(s.row(1).substr(0, 9), std::string("Drive = ") + GetParam().shown_drive);
        s.keys("q");
    }
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.exit_status(), GetParam().shown_drive != 0 ? 0 : 2) << "a refused drive is an error";
    // The cursor shape has to be the same after a refusal as after a normal quit.
    EXPECT_EQ(s.cursor_shape(), 0x0607);
    if (GetParam().shown_drive == 0) {
        EXPECT_EQ(s.row(0), "Incorrect Drive Specifier");
        EXPECT_EQ(s.cursor_row(), 1);
        EXPECT_EQ(s.cursor_column(), 0);
    } else {
        EXPECT_EQ(s.row(0), "");
    }
    // Browsing drive B must not leave B as the default drive.
    EXPECT_EQ(s.default_drive_letter(), 'A');
}

// Case and colon do not matter, so " b" and " B:" both choose B. Tests are named by index because
// tails hold blanks and colons, which test names may not.
INSTANTIATE_TEST_SUITE_P(Arguments, DriveArgument,
                         ::testing::Values(DriveCase{"", 'A'}, DriveCase{" b", 'B'}, DriveCase{" B:", 'B'},
                                           DriveCase{" i", 0}, DriveCase{" 1", 0}, DriveCase{" Z", 0},
                                           DriveCase{" d", 0} /* a letter of no drive here */),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// "/?" prints the usage on the console and ends before anything is shown.
TEST(Usage, SlashQuestionMarkPrintsTheUsageAndEnds) {
    harness::TempFolder c;
    Session s;
    s.map_drive('C', c.path());
    s.start(" /?");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.exit_status(), 0);
    EXPECT_EQ(s.console().substr(0, 7), std::string("kz ") + runtime::VERSION + ",");
    EXPECT_NE(s.console().find("KZ [drive:]\r\n"), std::string::npos) << s.console();
    // Row 1 is where the browser shows its drive.
    EXPECT_EQ(s.row(1), "") << "no browser screen";
}

}  // namespace
