// kz's ways out that need no keys, under DOSBox as on the emulated PC: what
// they show, and the exit status that DOS's errorlevel reports.
#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/kz_comparison.h"

namespace {

std::string arguments(int count) {
    std::string tail;
    for (int i = 0; i < count; i++) tail += " a" + std::to_string(i);
    return tail;
}

class KzWaysOut : public dosbox::Scenario {};

TEST_F(KzWaysOut, TooManyArgumentsOnTheConsole) {
    dosbox::KzOutcome outcome =
        dosbox::compare_kz({.tail = arguments(19), .console_to_file = true, .exit_status = 2});
    EXPECT_EQ(outcome.console, "\nTOO MANY ARGS");
}

TEST_F(KzWaysOut, TooManyArgumentsOnTheScreen) { dosbox::compare_kz({.tail = arguments(19), .exit_status = 2}); }

// E names a letter of the range that neither PC has; DOSBox selects A: and
// B: although nothing is mounted there.
TEST_F(KzWaysOut, BadAndAbsentDrivesSetTheErrorlevel) {
    for (const char* tail : {" i", " 1", " Z:", " E:", " A:", " b"}) {
        SCOPED_TRACE(tail);
        dosbox::KzOutcome outcome = dosbox::compare_kz({.tail = tail, .exit_status = 2});
        EXPECT_EQ(dosbox::row_of(outcome.after.screen, 0), "Incorrect Drive Specifier");
    }
}

TEST_F(KzWaysOut, SlashQuestionMarkPrintsTheUsage) {
    dosbox::KzOutcome outcome = dosbox::compare_kz({.tail = " /?", .console_to_file = true});
    EXPECT_NE(outcome.console.find("KZ [drive:]"), std::string::npos) << outcome.console;
}

}  // namespace
