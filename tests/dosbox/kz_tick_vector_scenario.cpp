// After kz ends, the user timer tick is the handler it was before kz started,
// and IRQ 7 is masked or not as before: the spooler leaves nothing behind.
#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/kz_comparison.h"

namespace {

class KzTickVector : public dosbox::Scenario {};

TEST_F(KzTickVector, IsAsKzFoundIt) {
    dosbox::KzOutcome outcome = dosbox::compare_kz({.keys = dosbox::KeyScript().type("q")});
    machine::FarPtr before = outcome.before.vectors[0x1C];
    machine::FarPtr after = outcome.after.vectors[0x1C];
    EXPECT_EQ(after.segment, before.segment);
    EXPECT_EQ(after.offset, before.offset);
    EXPECT_EQ(outcome.after.interrupt_mask & 0x80, outcome.before.interrupt_mask & 0x80);
}

}  // namespace
