// kz's print spooler on the real PC: the tick handler runs from its copy in
// the data segment, reaches its state behind the copy, and is taken out
// again. DOSBox has no printer port: its status port reads FFh, paper end,
// so the handler sets the error flag and holds the block.
#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_pc.h"

namespace {

class KzSpooler : public dosbox::Scenario {};

TEST_F(KzSpooler, TickHandlerRunsFromItsCopyAndIsRemoved) {
    dosbox::DosboxPc dos;
    dos.command("D:\\SPOOLCHK.COM D:\\SPOOL.TXT");
    ASSERT_TRUE(dos.run());
    EXPECT_EQ(dos.d().read("SPOOL.TXT"), "pending 0028 error FFFF vector same");
}

}  // namespace
