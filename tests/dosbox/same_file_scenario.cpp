// Whether two names are one file, on the real PC: the machine layer compares
// the true names DOS resolves them to (function 60h), so a name without a
// drive and one with the default drive's letter are one file, whether or not
// it exists yet; another name or another drive is not. DOSBox has no SUBST,
// JOIN or ASSIGN to see through, and its true name does not see that two
// mounts share a host folder.
#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_pc.h"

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

}  // namespace
