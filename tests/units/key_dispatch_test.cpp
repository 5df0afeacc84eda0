// The one key dispatch of the browser and the viewer, over a table of its
// own: a bound key runs its command inside the loop's frame, and a key that
// no binding names (a letter whose code is a bound key's scan code too) is
// refused with the message, the keys line put back after it.
#include <string>

#include "kz/screen/key_codes.h"
#include "kz/screen/key_dispatch.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "tests/harness/keys.h"
#include "tests/units/emulated_fixture.h"

namespace {

using harness::Key;

struct Log {
    std::string events;
};

void letter_p(Log& log) { log.events += "P"; }
void up(Log& log) { log.events += "^"; }
void before(Log& log, const kz::KeyBinding<Log>& binding) { log.events += "<" + std::to_string(binding.marks); }
void after(Log& log, const kz::KeyBinding<Log>& binding) { log.events += std::to_string(binding.marks) + ">"; }

// P is 50h, the scan code of Down; Up's scan code 48h is the letter H.
const kz::KeyBinding<Log> TABLE[] = {
    {'P', 2, letter_p},
    {kz::extended_key(kz::SCAN_UP), 0, up},
};
constexpr kz::CommandFrame<Log> FRAME = {before, after, "KEYS%"};

class KeyDispatch : public units::EmulatedFixture {
protected:
    KeyDispatch() { kz::init_video_config(); }
    void press(Key key) { pc().push_key(static_cast<uint16_t>(key)); }
    void type(char c) { pc().push_key(harness::key_word_for(c)); }
    void dispatch(int keys) {
        for (int i = 0; i < keys; i++) kz::dispatch_key(TABLE, FRAME, log, kz::read_command_key(""));
    }
    Log log;
};

TEST_F(KeyDispatch, RunsTheBoundCommandInsideTheFrame) {
    type('p');
    press(Key::Up);
    dispatch(2);
    EXPECT_EQ(log.events, "<2P2><0^0>") << "p is taken as P";
    EXPECT_EQ(state().beeps, 0u);
}

TEST_F(KeyDispatch, ALetterNeverReachesTheExtendedKeyOfItsCodeNorTheOtherWayRound) {
    press(Key::Down);  // scan code 50h, the code of the bound letter P
    press(Key::Esc);   // ends the message
    type('h');         // 48h, the scan code of the bound Up
    press(Key::Esc);
    dispatch(2);
    EXPECT_EQ(log.events, "") << "no command ran";
    EXPECT_EQ(state().beeps, 2u) << "each was refused with the message";
    EXPECT_EQ(screen_row(kz::status_row()), "KEYS") << "the keys line is back after the message";
}

}  // namespace
