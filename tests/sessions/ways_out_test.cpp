// Every way kz ends: what it shows, what it gives back and its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kz/startup/startup.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/programs/test_programs.h"

using harness::Key;
using harness::Session;

namespace {

class WaysOut : public ::testing::Test {
protected:
    void SetUp() override {
        s.map_drive('A', a.path());
        s.map_drive('C', c.path());
        s.set_default_drive('C');
    }

    harness::TempFolder a, c;
    Session s;
};

std::string arguments(int count) {
    std::string tail;
    for (int i = 0; i < count; i++) tail += " a" + std::to_string(i);
    return tail;
}

TEST_F(WaysOut, EighteenArgumentsRunNormally) {
    s.start(arguments(18));
    s.keys("q");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.console(), "");
    EXPECT_EQ(s.exit_status(), 0);
}

TEST_F(WaysOut, NineteenArgumentsStopBeforeAnythingIsShown) {
    s.pc().set_equipment(emulated::EQUIPMENT_MONO);
    s.start(arguments(19));
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.run_state(), emulated::RunState::Terminated);
    EXPECT_EQ(s.exit_status(), 2);
    EXPECT_EQ(s.console(), "\nTOO MANY ARGS");
    EXPECT_EQ(s.cursor_shape(), 0x0607) << "the cursor shape is left alone";
}

TEST_F(WaysOut, WithoutAModuleServiceTheProgramGoesOn) {
    // The vector of interrupt F3h is empty, as on a PC without the service:
    // calling through it would crash, so kz does not call it.
    s.start(" a");
    s.keys("q");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.run_state(), emulated::RunState::Terminated) << s.crash_reason();
    EXPECT_EQ(s.default_drive_letter(), 'C');
}

TEST_F(WaysOut, ModuleServiceStatusZeroGoesOn) {
    s.pc().install_module_service(0);
    s.start(" a");
    s.keys("q");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.run_state(), emulated::RunState::Terminated);
    EXPECT_EQ(s.cursor_shape(), 0x0607);
}

TEST_F(WaysOut, ModuleServiceStopEndsAfterTheScreenIsCleared) {
    s.pc().set_equipment(emulated::EQUIPMENT_MONO);
    s.pc().install_module_service(1);
    s.start(" a");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.exit_status(), 0);
    for (int r = 0; r < 25; r++) EXPECT_EQ(s.row(r), "");
    // Only the normal quit restores the cursor shape and the start drive.
    EXPECT_NE(s.cursor_shape(), 0x0C0D);
    EXPECT_EQ(s.default_drive_letter(), 'C');
}

TEST_F(WaysOut, NormalQuitRestoresCursorAndStartDrive) {
    s.pc().set_equipment(emulated::EQUIPMENT_MONO);
    s.start(" A:");
    s.keys("q");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.cursor_shape(), 0x0C0D);
    EXPECT_EQ(s.default_drive_letter(), 'C');
    for (int r = 0; r < 25; r++) EXPECT_EQ(s.row(r), "");
}

TEST(StackCheck, DeepRecursionStopsWithNoCore) {
    for (auto image : {test_programs::deep_recursion(), test_programs::large_local_buffer()}) {
        Session s(image);
        s.start();
        ASSERT_TRUE(s.ended());
        EXPECT_EQ(s.run_state(), emulated::RunState::Terminated);
        EXPECT_EQ(s.exit_status(), kz::FATAL_EXIT_STATUS);
        EXPECT_EQ(s.console(), "\r\nNO CORE\r\n");
    }
}

// A fatal stop puts back the drives' directories too.
TEST(StackCheck, AStopPutsBackTheDrivesDirectories) {
    harness::TempFolder c;
    std::filesystem::create_directory(c.file("docs"));
    Session s(test_programs::folder_then_deep_recursion());
    s.map_drive('C', c.path());
    s.set_default_drive('C');
    s.start();
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.exit_status(), kz::FATAL_EXIT_STATUS);
    EXPECT_EQ(s.console(), "\r\nNO CORE\r\n");
    EXPECT_EQ(s.pc().current_directory('C'), "");
}

// DOS's own ways out end kz from inside a DOS service; DOS then goes to
// kz's terminate address, which puts back the timer vector, the interrupt
// mask and the cursor, and the start drive.
struct DosEnd {
    const char* name;
    void (*cause)(Session& s);  // after the list is shown
    emulated::RunState state;
};

void PrintTo(const DosEnd& end, std::ostream* out) { *out << end.name; }

class DosEnds : public WaysOut, public ::testing::WithParamInterface<DosEnd> {};

TEST_P(DosEnds, LeaveTheMachineAsItWasBeforeTheStart) {
    c.write("LETTER.TXT", "Dear Sir,\r\n");
    constexpr machine::FarPtr EARLIER_TICK{0x0040, 0x0900};
    s.pc().install_host_handler(EARLIER_TICK, [](emulated::Registers&) {});
    s.pc().set_vector(0x1C, EARLIER_TICK);
    s.start();
    ASSERT_FALSE(s.ended());
    EXPECT_NE(s.vector(0x1C).segment, EARLIER_TICK.segment) << "the spooler has the tick";
    EXPECT_NE(s.state().ports.pic_mask, emulated::PIC_MASK_AT_START);
    GetParam().cause(s);
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.run_state(), GetParam().state) << s.crash_reason();
    EXPECT_EQ(s.state().terminate_runs, 1);
    EXPECT_EQ(s.vector(0x1C).segment, EARLIER_TICK.segment);
    EXPECT_EQ(s.vector(0x1C).offset, EARLIER_TICK.offset);
    EXPECT_EQ(s.state().ports.pic_mask, emulated::PIC_MASK_AT_START);
    EXPECT_EQ(s.cursor_shape(), 0x0607) << "the underline cursor";
    EXPECT_EQ(s.default_drive_letter(), 'C');
    EXPECT_EQ(s.pc().current_directory('C'), "") << "drive C's directory as kz found it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DosEnds,
    ::testing::Values(
        // Ctrl-Break, then a copy: DOS sees the break at the copy's first service.
        DosEnd{"CtrlBreak",
               [](Session& s) {
                   s.pc().press_ctrl_break();
                   s.keys("cNEW.TXT\r");
               },
               emulated::RunState::BreakEnded},
        // Ctrl-Break inside a folder: drive C's directory is put back too.
        DosEnd{"CtrlBreakInAFolder",
               [](Session& s) {
                   std::string c = s.pc().drive_folder(2);
                   std::filesystem::create_directory(c + "/docs");
                   std::ofstream(c + "/docs/note.txt") << "note\r\n";
                   s.keys("rC\r");  // the root read again, DOCS listed first
                   s.key(Key::Enter);
                   ASSERT_EQ(s.pc().current_directory('C'), "DOCS");
                   s.key(Key::Down);
                   s.pc().press_ctrl_break();
                   s.keys("cNEW.TXT\r");
               },
               emulated::RunState::BreakEnded},
        // Read Dir of a drive that is not ready, answered Abort.
        DosEnd{"CriticalErrorAbort",
               [](Session& s) {
                   s.pc().fail_drive('A');
                   s.keys("rA\r");
               },
               emulated::RunState::Aborted}));

TEST_F(WaysOut, OwnEndsPutBackOnlyWhatTheyAlwaysDid) {
    s.start();
    s.keys("q");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.run_state(), emulated::RunState::Terminated);
    EXPECT_EQ(s.state().terminate_runs, 1) << "DOS went to kz's terminate address, which had nothing left to do";
}

}  // namespace
