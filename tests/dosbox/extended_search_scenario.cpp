// The extended control-block search on the real PC, on a FAT diskette whose
// entries carry every attribute (set with mattrib and mmd): the machine
// layer reports read-only, hidden, system and directory entries as a real
// DOS reports them, also under DOSBox, whose own search record has another
// layout.
#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/fat_image.h"

namespace {

class ExtendedSearch : public dosbox::DisketteScenario {};

TEST_F(ExtendedSearch, SeesEveryAttributeItAsksFor) {
    dosbox::FatImage disk(dosbox::diskette());
    disk.clear();
    time_t when = std::time(nullptr);
    for (const char* name : {"PLAIN.TXT", "RO.TXT", "H.TXT", "S.TXT"}) disk.write(name, "x\r\n", when);
    disk.set_attributes("RO.TXT", "+r");
    disk.set_attributes("H.TXT", "+h");
    disk.set_attributes("S.TXT", "+s");
    disk.make_directory("SUB");
    dosbox::DosboxPc dos;
    dos.mount_c_image(disk.path());
    struct Case {
        const char* arguments;
        const char* listing;
    };
    const Case cases[] = {
        {"00 ????????.???", "PLAIN.TXT 20\r\nRO.TXT 21\r\n"},
        {"16 ????????.???", "PLAIN.TXT 20\r\nRO.TXT 21\r\nH.TXT 22\r\nS.TXT 24\r\nSUB 10\r\n"},
        {"10 SUB", "SUB 10\r\n"},
        {"06 H.TXT", "H.TXT 22\r\n"},
        {"00 H.TXT", ""},
        // The diskette's label is KZ, but DOSBox 0.74's FAT driver gives a
        // control-block search no label.
        {"08 ????????.???", ""},
    };
    auto answer_file = [](size_t n) { return "ANSWER" + std::to_string(n) + ".TXT"; };
    for (size_t n = 0; n < std::size(cases); n++)
        dos.command("D:\\ENTRIES " + std::string(cases[n].arguments) + " > D:\\" + answer_file(n));
    ASSERT_TRUE(dos.run());
    for (size_t n = 0; n < std::size(cases); n++)
        EXPECT_EQ(dos.d().read(answer_file(n)), cases[n].listing) << cases[n].arguments;
}

}  // namespace
