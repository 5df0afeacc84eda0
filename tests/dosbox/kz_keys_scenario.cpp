// The same key script gives the same screens under DOSBox as on the emulated
// PC, at every mark, and the same files afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/kz_comparison.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

// Thirty files, more than one page of the list, and the help file.
std::map<std::string, std::string> files() {
    std::map<std::string, std::string> files = {
        {"LETTER.TXT", "Dear Sir,\r\nThank you.\r\n"},
        {"EMPTY.DAT", ""},
        {"README", std::string(3000, 'r')},
    };
    for (int i = 0; i < 27; i++) files["FILE" + std::to_string(i) + ".BIN"] = std::string(i * 100, 'x');
    std::ifstream help(std::string(KZ_SOURCE_DIR) + "/data/zadivi.hlp", std::ios::binary);
    std::ostringstream text;
    text << help.rdbuf();
    files["ZADIVI.HLP"] = text.str();
    return files;
}

struct Script {
    const char* name;
    KeyScript keys;
};

void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

class KzKeyScripts : public dosbox::Scenario, public ::testing::WithParamInterface<Script> {};

TEST_P(KzKeyScripts, SameScreensAndFiles) { dosbox::compare_kz({.files = files(), .keys = GetParam().keys}); }

INSTANTIATE_TEST_SUITE_P(
    Browser, KzKeyScripts,
    ::testing::Values(
        Script{"Moves", KeyScript().mark().press(Key::Down).mark().press(Key::PgDn).mark().press(Key::End).mark()
                            .press(Key::PgUp).mark().press(Key::F2).mark().press(Key::F1).mark().type("q")},
        Script{"Find", KeyScript().mark().type("f").mark().type("readme\r").mark().type("fNOSUCH\r").mark()
                           .type("q")},
        Script{"Help", KeyScript().mark().type("h").mark().press(Key::Esc).mark().type("q")},
        Script{"ReadDir", KeyScript().mark().type("r").mark().type("C\r").mark().press(Key::F5).mark().type("rz\r")
                              .mark().press(Key::Esc).mark().type("q")},
        // Ctrl-Break leaves the key word 0000h: the key after it is itself,
        // in the list, the viewer and a prompt.
        Script{"CtrlBreakIsNoKey", KeyScript().mark().word(0).type("?").mark().press(Key::Esc).word(0).type("H")
                                       .mark().press(Key::Esc).type("v").word(0).type("P").mark().press(Key::F5)
                                       .word(0).type("=").mark().press(Key::Esc).type("q").type("c").word(0)
                                       .type("H").mark().press(Key::F5).type("q")},
        Script{"WrongKeyAndQuitQuestion", KeyScript().mark().type("x").mark().press(Key::Esc).mark()
                                              .press(Key::F5).mark().type("n").mark().press(Key::F5).type("y")}),
    [](const ::testing::TestParamInfo<Script>& info) { return info.param.name; });

class KzDriveArgument : public dosbox::Scenario {};

TEST_F(KzDriveArgument, OtherDriveFromTheCommandLine) {
    dosbox::compare_kz({.tail = " c:", .files = files(), .keys = KeyScript().mark().type("q")});
}

}  // namespace
