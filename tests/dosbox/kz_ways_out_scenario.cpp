// kz's ways out that need no keys, under DOSBox as on the emulated PC: what
// they show, and exit status 0.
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
    dosbox::KzOutcome outcome = dosbox::compare_kz({.tail = arguments(19), .console_to_file = true});
    EXPECT_EQ(outcome.console, "\nTOO MANY ARGS");
}

TEST_F(KzWaysOut, TooManyArgumentsOnTheScreen) { dosbox::compare_kz({.tail = arguments(19)}); }

TEST_F(KzWaysOut, BadDriveLetters) {
    for (const char* tail : {" i", " 1", " Z:"}) {
        SCOPED_TRACE(tail);
        dosbox::KzOutcome outcome = dosbox::compare_kz({.tail = tail});
        EXPECT_EQ(dosbox::row_of(outcome.after.screen, 0), "Incorrect Drive Specifier");
    }
}

}  // namespace
