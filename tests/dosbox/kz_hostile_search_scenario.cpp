// A hostile tester's differential search under DOSBox: random files (lines
// across the text buffer's blocks, whose size on the real PC is its own,
// CR LF and LF, tabs, control characters, bytes from 80h, a 1Ah) searched
// with keys taken from their lines, forward with S and F1 and backward with
// F2, in both views; the screens at every mark must be the emulated PC's,
// which the session tests hold to a plain reference.
#include <gtest/gtest.h>

#include <random>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/kz_comparison.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/hostile_search_files.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

struct SearchRun {
    const char* name;
    unsigned seed;
    size_t bytes;
    bool with_1ah;
    bool seven_bit;
};

void PrintTo(const SearchRun& run, std::ostream* out) { *out << run.name; }

class KzHostileSearch : public dosbox::Scenario, public ::testing::WithParamInterface<SearchRun> {};

TEST_P(KzHostileSearch, SameScreensAsTheEmulatedPc) {
    const SearchRun& run = GetParam();
    std::mt19937 random(run.seed);
    std::string file = hostile_search::random_file(random, run.bytes, run.with_1ah);
    auto lines = hostile_search::shown_lines(file, run.seven_bit);
    // The script is played on an emulated PC as it is written, so that a
    // message ("not found", a long line) is known and its Esc typed.
    harness::TempFolder c;
    c.write("T.TXT", file);
    harness::Session s;
    s.map_drive('C', c.path());
    s.set_default_drive('C');
    s.start();
    KeyScript keys;
    auto step = [&](const std::string& text, Key key, bool typed) {
        if (typed) {
            s.type(text);
            keys.type(text);
        } else {
            s.press(key);
            keys.press(key);
        }
        s.run_ticks(60);
        s.press(Key::Enter);
        keys.press(Key::Enter);
        s.run_ticks(60);
        for (int i = 0; i < 20 && s.row(24).find("Press ESC") != std::string::npos; i++) {
            keys.mark().press(Key::Esc);
            s.press(Key::Esc);
            s.run_ticks(60);
        }
        keys.mark();
    };
    step("v", Key::Enter, true);
    if (run.seven_bit) step("7", Key::Enter, true);
    for (int i = 0; i < 8; i++) {
        std::string key;
        // ASCII keys only: the key script types what a US keyboard has.
        for (int attempt = 0; attempt < 100; attempt++) {
            key = hostile_search::random_key(random, lines);
            bool plain = true;
            for (char ch : key) plain = plain && static_cast<uint8_t>(ch) >= 0x20 && static_cast<uint8_t>(ch) < 0x7F;
            if (plain) break;
        }
        step("s" + key + "\r", Key::Enter, true);
        step("", Key::F1, false);
        step("", Key::F2, false);
        step("", Key::F2, false);
    }
    keys.type("q").type("q");
    dosbox::compare_kz({.files = {{"T.TXT", file}}, .keys = keys});
}

INSTANTIATE_TEST_SUITE_P(Files, KzHostileSearch,
                         ::testing::Values(SearchRun{"Lines", 1, 70000, false, false}, SearchRun{"EndOfText", 3, 90000, true, false},
                                           SearchRun{"SevenBit", 4, 70000, false, true}),
                         [](const ::testing::TestParamInfo<SearchRun>& info) { return info.param.name; });

}  // namespace
