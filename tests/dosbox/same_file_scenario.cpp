// Whether two names are one file, on the real PC: the machine layer compares
// the true names DOS resolves them to (function 60h), so a name without a
// drive and one with the default drive's letter are one file, whether or not
// it exists yet; another name or another drive is not. DOSBox has no SUBST,
// JOIN or ASSIGN to see through, and its true name does not see that two
// mounts share a host folder.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/dumps.h"

namespace {

class SameFile : public dosbox::Scenario {};

TEST_F(SameFile, TrueNamesTellOneFileFromAnother) {
    dosbox::DosboxPc dos;
    dos.c().write("HELLO.TXT", "hello\r\n");
    dos.c().write("OTHER.TXT", "other\r\n");
    dos.d().write("HELLO.TXT", "lab\r\n");
    struct Case {
        const char* names;
        const char* answer;
    };
    const Case cases[] = {
        {"C:HELLO.TXT HELLO.TXT", "SAME"},
        {"c:hello.txt C:HELLO.TXT", "SAME"},
        {"C:NEW.TXT NEW.TXT", "SAME"},
        {"C:HELLO.TXT C:OTHER.TXT", "DIFFERENT"},
        {"C:HELLO.TXT D:HELLO.TXT", "DIFFERENT"},
    };
    auto answer_file = [](size_t n) { return "ANSWER" + std::to_string(n) + ".TXT"; };
    for (size_t n = 0; n < std::size(cases); n++)
        dos.command("D:\\SAMEFILE " + std::string(cases[n].names) + " > D:\\" + answer_file(n));
    ASSERT_TRUE(dos.run());
    for (size_t n = 0; n < std::size(cases); n++)
        EXPECT_EQ(dos.d().read(answer_file(n)), std::string(cases[n].answer) + "\r\n") << cases[n].names;
}

// Since DOSBox cannot tell, an append of a file to itself through a second
// mount of its folder goes ahead: it appends the bytes the file had when it
// was opened, once, rather than reading on into what it writes until the
// disk is full. The folder is a small file system of its own, so that a
// copy that ran on fills only that.
TEST_F(SameFile, AnAppendToItselfThroughAnotherMountAddsItsBytesOnce) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    dosbox::DosboxPc dos;
    if (mount("tmpfs", dos.c().path().c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "no tmpfs";
    struct Unmount {
        std::string path;
        ~Unmount() { umount(path.c_str()); }
    } unmount{dos.c().path()};
    const std::string text = "hello, the same file\r\n";
    dos.c().write("HELLO.TXT", text);
    dosbox::KeyScript keys;
    keys.type("cE:HELLO.TXT\ra").mark().type("q");
    dos.command("MOUNT E " + dos.c().path());
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\KZ.EXE");
    ASSERT_TRUE(dos.run());
    std::vector<dosbox::ScreenDump> marks = dosbox::marks_in(dos.d());
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(dosbox::row_of(marks[0], 24), "F1 First File  F2 Last File  F5 Quit") << "no message";
    EXPECT_EQ(dos.c().read("HELLO.TXT"), text + text);
}

}  // namespace
