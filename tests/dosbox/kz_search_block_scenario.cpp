// Search, block marking and the put under DOSBox as on the emulated PC: the
// same screens at every mark and the same files on drive C afterwards.
//
// A search flashes the key for 28 ticks without asking for a key; an Enter
// (a key the viewer takes as no command) after it lets both PCs finish the
// flash before the screen is taken.
#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/kz_comparison.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

// Listed in this order: LETTER.TXT, OLD.TXT.
std::map<std::string, std::string> files() {
    std::string letter;
    for (int i = 0; i < 200; i++) {
        letter += "line " + std::to_string(i) + (i % 37 == 5 ? "\tthe office is near" : "") +
                  (i == 120 ? std::string(90, '.') + "office" : "") + "\r\n";
    }
    return {{"LETTER.TXT", letter + "no line feed at the end"}, {"OLD.TXT", "old text\r\n\x1a"}};
}

struct Script {
    const char* name;
    KeyScript keys;
    int mark;              // a mark whose screen is checked as well
    const char* row_24;    // ... its row 24 as it begins
};

void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

class KzSearchBlock : public dosbox::Scenario, public ::testing::WithParamInterface<Script> {};

TEST_P(KzSearchBlock, SameScreensAndFiles) {
    dosbox::KzOutcome outcome =
        dosbox::compare_kz({.files = files(), .keys = GetParam().keys, .written_times_differ = true});
    ASSERT_GT(outcome.marks.size(), static_cast<size_t>(GetParam().mark));
    std::string row = dosbox::row_of(outcome.marks[GetParam().mark], 24);
    EXPECT_EQ(row.substr(0, std::string(GetParam().row_24).size()), GetParam().row_24);
}

KeyScript on_letter() { return std::move(KeyScript().type("v").mark()); }

INSTANTIATE_TEST_SUITE_P(
    Viewer, KzSearchBlock,
    ::testing::Values(
        Script{"Searches", on_letter().type("s").mark().type("office\r").press(Key::Enter).mark()
                               .press(Key::F1).press(Key::Enter).mark().press(Key::F1, 2).press(Key::Enter).mark()
                               .press(Key::F1).press(Key::Enter).mark().press(Key::F2).press(Key::Enter).mark()
                               .type("sOFFICE\r").mark().press(Key::Esc).mark().type("q").type("q"),
               5, "F1 Fwd Srch  F2 Bkwd Srch  F3 Sel Blk  F5 Quit        Line =   120  Col =    98"},
        Script{"MarksAndPuts", on_letter().press(Key::Down, 10).press(Key::F3).mark().press(Key::Down, 5)
                                   .press(Key::F3).mark().type("pnew.txt\r").mark().type("pold.txt\r").mark()
                                   .type("a").mark().press(Key::PgDn).press(Key::F3).press(Key::Up, 3)
                                   .press(Key::F3).mark().type("pold.txt\rr").mark().type("pprn:\r").mark()
                                   .press(Key::Esc).type("pletter.txt\r").mark().press(Key::Esc)
                                   .type("pcon:\r").press(Key::End).press(Key::Down, 22).press(Key::F3).mark()
                                   .type("pend.txt\r").type("q").mark().type("q"),
               9, "Cannot Copy a File to Itself"}),
    [](const ::testing::TestParamInfo<Script>& info) { return info.param.name; });

}  // namespace
