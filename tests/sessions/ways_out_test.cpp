// Every way kz ends: what it shows, what it gives back and its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kz/startup/startup.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/programs/test_programs.h"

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
    EXPECT_EQ(s.exit_status(), 0);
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

}  // namespace
