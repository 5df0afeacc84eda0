// kz ended by DOS from outside its own code, under DOSBox: ENDKZ, resident
// in front of the keyboard service, ends kz through function 4Ch from inside
// a key request. DOS then goes to kz's terminate address, which puts the
// timer vector, the interrupt mask bit, the cursor and the start drive back;
// without it the tick would point into the memory DOS has just taken back.
// (DOSBox raises no critical error and checks no Ctrl-Break inside DOS, so
// those ways out are tested on the emulated PC.)
#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/dumps.h"

namespace {

class KzDosEnds : public dosbox::Scenario {};

TEST_F(KzDosEnds, AnEndFromInsideACallLeavesTheMachineWhole) {
    dosbox::DosboxPc dos;
    dos.c().write("LETTER.TXT", "Dear Sir,\r\n");
    dosbox::KeyScript keys;
    keys.press(harness::Key::Down).word(0x6F00).type("q");
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\SNAPSHOT.COM D:\\BEFORE.SNP");
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\ENDKZ.COM");
    dos.command("D:\\KZ.EXE");
    dos.record_status("STATUS.TXT");
    dos.command("D:\\SNAPSHOT.COM D:\\AFTER.SNP");
    ASSERT_TRUE(dos.run());
    EXPECT_EQ(dos.d().read("STATUS.TXT"), "nonzero\r\n") << "ENDKZ ended kz with status 7";
    std::optional<dosbox::Snapshot> before = dosbox::parse_snapshot(dos.d().read("BEFORE.SNP"));
    std::optional<dosbox::Snapshot> after = dosbox::parse_snapshot(dos.d().read("AFTER.SNP"));
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->vectors[0x1C].segment, before->vectors[0x1C].segment);
    EXPECT_EQ(after->vectors[0x1C].offset, before->vectors[0x1C].offset);
    EXPECT_EQ(after->interrupt_mask & 0x80, before->interrupt_mask & 0x80);
    EXPECT_EQ(after->screen.cursor_shape, 0x0607) << "the underline cursor";
}

}  // namespace
