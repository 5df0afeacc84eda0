// The emulated PC's cold start.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "machine/emulated/pc.h"

namespace {

// A PC on memory that the system handed out zeroed (as kz and quillix in
// the terminal start one, leaving the pages that no program touches alone)
// starts as one on a record of leftover bytes that the PC clears itself:
// nothing a program can read tells them apart.
TEST(ColdStart, ZeroedMemoryStartsAsAClearedRecord) {
    auto leftover = std::make_unique<emulated::PcState>();
    std::memset(leftover.get(), 0xA5, sizeof(emulated::PcState));
    emulated::InProcessHost host;
    emulated::EmulatedPc cleared(leftover.get(), &host);
    emulated::PcState* zeroed = emulated::zeroed_state();
    emulated::EmulatedPc lazy(zeroed, &host, true);
    EXPECT_EQ(std::memcmp(leftover.get(), zeroed, sizeof(emulated::PcState)), 0);
}

}  // namespace
