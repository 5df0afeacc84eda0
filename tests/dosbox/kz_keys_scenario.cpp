// The same key script gives the same screens under DOSBox as on the emulated
// PC, at every mark, and the same files afterwards.
#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/kz_comparison.h"

namespace {

using harness::Key;

const std::map<std::string, std::string> FILES = {
    {"LETTER.TXT", "Dear Sir,\r\nThank you.\r\n"},
    {"EMPTY.DAT", ""},
    {"README", std::string(3000, 'r')},
};

class KzKeyScripts : public dosbox::Scenario {};

TEST_F(KzKeyScripts, BrowsingAndQuitting) {
    dosbox::KeyScript keys;
    keys.mark().press(Key::Down).mark().press(Key::End).mark().press(Key::Home).mark().type("q");
    dosbox::compare_kz({.files = FILES, .keys = keys});
}

TEST_F(KzKeyScripts, OtherDriveFromTheCommandLine) {
    dosbox::compare_kz({.tail = " c:", .files = FILES, .keys = dosbox::KeyScript().mark().type("q")});
}

}  // namespace
