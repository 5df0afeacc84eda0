// Splitting the DOS command tail into arguments.
#include <string>
#include <vector>

#include "kz/startup/startup.h"
#include "tests/units/emulated_fixture.h"

namespace {

// Builds a DOS command tail in memory, runs the startup splitter over it and compares the argument
// texts; slot 0 is "c" even when the tail is empty.
class Arguments : public units::EmulatedFixture {
protected:
    // The tail as DOS keeps it: length byte, text, CR.
    std::vector<std::string> split(const std::string& text) {
        tail_.assign(1, static_cast<uint8_t>(text.size()));
        tail_.insert(tail_.end(), text.begin(), text.end());
        tail_.push_back('\r');
        char* slots[kz::MAX_ARGUMENT_SLOTS];
        int16_t count = kz::split_arguments(tail_.data(), slots);
        // The texts are copied into strings here, because the slot array ends with this call and
        // the next split overwrites tail_.
        return std::vector<std::string>(slots, slots + count);
    }

private:
    std::vector<uint8_t> tail_;
};

TEST_F(Arguments, BlanksAndTabsSeparateAndRunsCountAsOne) {
    using V = std::vector<std::string>;
    EXPECT_EQ(split(""), V{"c"});
    EXPECT_EQ(split("   "), V{"c"});
    EXPECT_EQ(split(" b:"), (V{"c", "b:"}));
    EXPECT_EQ(split("\tA \t  two\tthree  "), (V{"c", "A", "two", "three"}));
}

TEST_F(Arguments, EighteenAreAcceptedAndTheNineteenthStops) {
    std::string eighteen;
    // Eighteen arguments and the leading "c" make 19 slots; one more prints the message and ends
    // the program.
    for (int i = 0; i < 18; i++) eighteen += " x";
    EXPECT_EQ(split(eighteen).size(), 19u);
    EXPECT_THROW(split(eighteen + " y"), emulated::ProgramEnded);
    EXPECT_EQ(std::string(state().console, state().console_length), "\nTOO MANY ARGS");
}

}  // namespace
