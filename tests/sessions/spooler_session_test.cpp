// Every way out of kz after the spooler is installed puts the user timer
// tick vector and the IRQ 7 mask bit back as they were before the start,
// and leaves a cleared screen with nothing but its words from the top row.
#include <gtest/gtest.h>

#include <cstring>

#include "host/images.h"
#include "kz/spooler/spooler.h"
#include "kz/startup/startup.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/programs/test_programs.h"

using harness::Session;

namespace {

constexpr machine::FarPtr EARLIER_TICK_HANDLER{0x0100, 0xC800};
constexpr uint8_t UNSET = 0xEE;  // what the static-data area holds before the start

struct WayOut {
    const char* name;
    emulated::ProgramImage (*image)();
    uint16_t module_status;  // nonzero: a resident module service says stop
    const char* console;     // what the way out writes on the DOS console
    uint8_t status;          // the exit status
};

// The console's lines from the top row, then blank rows.
harness::Rows screen_with(const std::string& console) {
    harness::Rows rows;
    size_t start = 0;
    for (size_t end; (end = console.find("\r\n", start)) != std::string::npos; start = end + 2) {
        rows.push_back(console.substr(start, end - start));
    }
    if (start < console.size()) rows.push_back(console.substr(start));
    rows.resize(25, "");
    return rows;
}

class WayOutOfKz : public ::testing::TestWithParam<WayOut> {};

TEST_P(WayOutOfKz, PutsTheTickVectorAndIrq7MaskBack) {
    const WayOut& c = GetParam();
    harness::TempFolder drive;
    Session s(c.image());
    s.map_drive('C', drive.path());
    s.pc().install_host_handler(EARLIER_TICK_HANDLER, [](emulated::Registers&) {});
    s.pc().set_vector(0x1C, EARLIER_TICK_HANDLER);
    if (c.module_status != 0) s.pc().install_module_service(c.module_status);
    std::memset(s.pc().linear(emulated::EXE_DATA_SEGMENT * 16u), UNSET, host::KZ_STATIC_BYTES);
    // The memory-exhausted stop waits for Esc (its message and wait are
    // checked in lines_test.cpp).
    s.push_word(static_cast<uint16_t>(harness::Key::Esc));
    s.start();
    if (!s.ended()) {
        // The browser took the Esc as a command without a key: Esc ends its
        // message, and Q leaves.
        s.press(harness::Key::Esc);
        s.keys("q");
    }

    ASSERT_TRUE(s.ended()) << s.crash_reason();
    EXPECT_EQ(s.run_state(), emulated::RunState::Terminated);
    EXPECT_EQ(s.exit_status(), c.status);
    EXPECT_EQ(s.console(), c.console);
    EXPECT_EQ(s.rows(0, 24), screen_with(c.console));

    const uint8_t* state = &s.state().memory[s.state().frame.data_segment * 16u +
                                             emulated::placed_state_offset(s.state().frame)];
    const uint8_t idle[sizeof(kz::SpoolerState)] = {};
    EXPECT_EQ(std::memcmp(state, idle, sizeof idle), 0) << "the spooler was installed, idle";
    EXPECT_EQ(s.vector(0x1C).segment, EARLIER_TICK_HANDLER.segment);
    EXPECT_EQ(s.vector(0x1C).offset, EARLIER_TICK_HANDLER.offset);
    EXPECT_EQ(s.state().ports.pic_mask, emulated::PIC_MASK_AT_START) << "IRQ 7 masked again";
}

INSTANTIATE_TEST_SUITE_P(
    Spooler, WayOutOfKz,
    ::testing::Values(WayOut{"NormalQuit", host::kz_image, 0, "", 0}, WayOut{"ModuleServiceStop", host::kz_image, 1, "", 0},
                      WayOut{"MemoryExhausted", test_programs::spooler_then_memory_exhausted, 0,
                             "*** MEMORY EXHAUSTED ***\r\n", kz::FATAL_EXIT_STATUS},
                      WayOut{"WrongBlockMark", test_programs::spooler_then_double_release, 0, "FREE\r\n",
                             kz::FATAL_EXIT_STATUS},
                      WayOut{"StackOverflow", test_programs::spooler_then_stack_overflow, 0, "\r\nNO CORE\r\n",
                             kz::FATAL_EXIT_STATUS}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace
