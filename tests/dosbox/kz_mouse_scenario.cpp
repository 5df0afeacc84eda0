// kz beside DOSBox's own mouse driver (interrupt 33h): kz takes it, and
// whichever way kz ends, the driver's cursor is hidden again as the reset
// left it, which MOUSECHK reads from what the driver then draws. DOSBox's
// driver takes no presses from a DOS program, so the clicks themselves are
// tried on the emulated PC (tests/sessions/mouse_test.cpp), whose driver
// answers the same functions.
#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/dumps.h"
#include "tests/harness/keys.h"

namespace {

using harness::Key;

class KzMouse : public dosbox::Scenario {};

TEST_F(KzMouse, TheDriversCursorIsHiddenAgainOnEveryWayOut) {
    struct WayOut {
        const char* name;
        dosbox::KeyScript keys;
    };
    const WayOut ways[] = {
        {"Q", dosbox::KeyScript().type("q")},
        {"the quit question", dosbox::KeyScript().press(Key::F5).type("y")},
        {"Q after the viewer and a prompt", dosbox::KeyScript().type("v").press(Key::F5).type("f").press(Key::F5).type("q")},
    };
    dosbox::DosboxPc dos;
    dos.c().write("A.TXT", "first\r\nsecond\r\n");
    dos.command("D:\\MOUSECHK.COM > D:\\BEFORE.TXT");
    int n = 0;
    for (const WayOut& way : ways) {
        std::string stem = "WAY" + std::to_string(++n);
        dos.d().write(stem + ".KEY", way.keys.file_bytes());
        dos.command("D:\\KEYFEED.COM D:\\" + stem + ".KEY");
        dos.command("D:\\KZ.EXE");
        dos.command("D:\\MOUSECHK.COM > D:\\" + stem + ".TXT");
    }
    ASSERT_TRUE(dos.run());
    ASSERT_EQ(dos.d().read("BEFORE.TXT"), "HIDDEN\r\n") << "DOSBox starts with its driver's cursor hidden";
    n = 0;
    for (const WayOut& way : ways) {
        EXPECT_EQ(dos.d().read("WAY" + std::to_string(++n) + ".TXT"), "HIDDEN\r\n") << way.name;
    }
}

}  // namespace
