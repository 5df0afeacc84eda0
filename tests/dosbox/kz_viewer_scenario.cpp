// The viewer under DOSBox as on the emulated PC: the same screens at every
// mark while a file is paged, jumped in, shifted and its steps modified. A
// file too large for the index opens under DOSBox with the lines held and the
// message; how many lines it holds depends on the memory of each home (the
// real PC's static data is not the emulated PC's), so that screen is checked
// on its own.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/kz_comparison.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

// Listed in this order: BIG.TXT, LETTER.TXT, TEXT.TXT, WORDS.TXT.
std::map<std::string, std::string> files() {
    // Lines as make bench-viewer writes them: the real PC holds as many.
    std::string big;
    for (int i = 0; i < 40000; i++) {
        char line[80];
        std::snprintf(line, sizeof line, "%06d the quick brown fox jumps over the lazy dog %08d\r\n", i, i * 7);
        big += line;
    }
    std::string text;
    for (int i = 0; i < 3000; i++) {
        text += std::to_string(i) + "\t" + std::string(i % 120, static_cast<char>('a' + i % 26)) +
                (i % 7 == 0 ? "\r" : "") + (i % 11 == 0 ? "  \xc1\x01 end  " : "") + "\r\n";
    }
    return {
        {"BIG.TXT", big},
        {"LETTER.TXT", "Dear Sir,\r\n\tThank you.\r\n\x1a" "after the end\r\n"},
        {"TEXT.TXT", text},
        // Code page 437 from 80h: letters, box drawing, and a word
        // processor's bit 7 on the last letter of each word.
        {"WORDS.TXT", "Gr\x81\xe1" "e aus M\x81nchen\r\n\xc9\xcd\xcd\xbb\r\n\xba\xb0\xb1\xb2\xba\r\n"
                      "\xc8\xcd\xcd\xbc\r\nThi\xf3 i\xf3 tex\xf4\r\n\x80\x9f\xa0\xff|\r\n"},
    };
}

struct Script {
    const char* name;
    KeyScript keys;
};

void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

class KzViewer : public dosbox::Scenario, public ::testing::WithParamInterface<Script> {};

TEST_P(KzViewer, SameScreens) { dosbox::compare_kz({.files = files(), .keys = GetParam().keys}); }

KeyScript on_text() { return std::move(KeyScript().press(Key::Down, 2).type("v").mark()); }

INSTANTIATE_TEST_SUITE_P(
    Viewer, KzViewer,
    ::testing::Values(
        Script{"Pages", on_text().press(Key::PgDn).mark().press(Key::Down, 3).mark().press(Key::PgUp).mark()
                            .press(Key::End).type("\r").mark().press(Key::Up).mark().press(Key::Home).mark().type("qq")},
        Script{"Jumps", on_text().type("+").type("1500\r").mark().type("-").type("77\r").mark().type("l")
                            .type("0\r").mark().press(Key::Esc).type("2990\r").mark().type("q").type("q")},
        Script{"ShiftsAndModifies", on_text().press(Key::Right, 2).mark().type("m").mark().type("h7\r")
                                        .press(Key::Left).mark().type("mv5\r").press(Key::PgDn, 2).mark()
                                        .press(Key::F5).mark().type("q")},
        Script{"TextEndsAt1Ah", KeyScript().press(Key::Down).type("v").mark().type("q").mark().type("q")},
        Script{"EightAndSevenBitText", KeyScript().press(Key::Down, 3).type("v").mark().type("7").mark()
                                           .press(Key::Down).mark().type("7").mark().type("qq")}),
    [](const ::testing::TestParamInfo<Script>& info) { return info.param.name; });

// An entry under a device's name: DOS would give the device, and reading CON
// takes the keys typed as the text; the viewer says the file is not there.
using KzViewerDevices = dosbox::Scenario;

TEST_F(KzViewerDevices, AnEntryUnderADevicesNameIsNoFile) {
    KeyScript keys;
    keys.press(Key::Down).type("v").mark().press(Key::Esc).press(Key::Down).type("v").mark().press(Key::Esc).type("q");
    dosbox::compare_kz({.files = {{"A.TXT", "a\r\n"}, {"CON.TXT", "console\r\n"}, {"NUL.DAT", "nul\r\n"}},
                        .keys = keys});
}

using KzViewerAlone = dosbox::Scenario;

// A file of 100,000 lines on the real PC: the first screen, then End to its
// last line, with the index in memory beyond kz's data segment.
TEST_F(KzViewerAlone, AFileOf100000LinesIsShownToItsLastLine) {
    dosbox::DosboxPc dos;
    std::string big;
    for (int i = 0; i < 100000; i++) {
        char line[80];
        std::snprintf(line, sizeof line, "%06d the quick brown fox jumps over the lazy dog %08d\r\n", i, i * 7);
        big += line;
    }
    dos.c().write("BIG.TXT", big);
    KeyScript keys;
    // Enter, which the viewer passes over, stands after each long count's
    // key: the count looks at the keyboard for F5 or Esc, and a mark there
    // would be taken before the window is drawn.
    keys.type("v").mark().press(Key::End).press(Key::Enter).mark().type("l54321\r").press(Key::Enter).mark();
    keys.type("q").type("q");
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\KZ.EXE");
    ASSERT_TRUE(dos.run()) << "kz ended with the script";
    auto opened = dosbox::parse_screen_dump(dos.d().read("SCREEN01.DMP"));
    auto at_end = dosbox::parse_screen_dump(dos.d().read("SCREEN02.DMP"));
    auto far_down = dosbox::parse_screen_dump(dos.d().read("SCREEN03.DMP"));
    ASSERT_TRUE(opened && at_end && far_down);
    EXPECT_EQ(dosbox::row_of(*opened, 1).substr(0, 7), "000000 ");
    EXPECT_EQ(dosbox::row_of(*opened, 24).substr(54), "Line =     0  Col =     0") << "no message";
    EXPECT_EQ(dosbox::row_of(*at_end, 22).substr(0, 7), "099999 ");
    EXPECT_EQ(dosbox::row_of(*at_end, 23).substr(0, 7), "**EOF**");
    EXPECT_EQ(dosbox::row_of(*far_down, 1).substr(0, 7), "054321 ");
}

}  // namespace
