// Rename, Delete and Copy under DOSBox as on the emulated PC: the same
// screens at every mark and the same files afterwards. They go through the
// services that DOSBox does differently (the random block count of a copy,
// the rename template) and that the real PC's machine layer mends. On a
// mounted host folder a written file's time cannot be mended, so the listed
// times are left out; on a FAT diskette (an emptied copy of kz.img, read
// back with mtools) DOSBox keeps them, and they are compared too.
#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/kz_comparison.h"
#include "tests/dosbox/fat_image.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

// Listed in this order: BIG.DAT, HUGE.DAT, LETTER.TXT, OLD.TXT, TAIL.TXT.
// HUGE.DAT is larger than the viewer's text buffer in either home.
std::map<std::string, std::string> files() {
    std::string huge;
    for (int i = 0; huge.size() < 150000; i++) huge += "line " + std::to_string(i) + " of a long file\r\n";
    return {
        {"BIG.DAT", std::string(40000, 'b')},
        {"HUGE.DAT", huge},
        {"LETTER.TXT", "Dear Sir,\r\nThank you.\r\n"},
        {"OLD.TXT", "Old text\r\n\x1a"},
        {"TAIL.TXT", "HEAD\x1aTAIL-TAIL-TAIL"},
    };
}

struct Script {
    const char* name;
    KeyScript keys;
};

void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

class KzFileCommands : public dosbox::Scenario, public ::testing::WithParamInterface<Script> {};

TEST_P(KzFileCommands, SameScreensAndFiles) {
    dosbox::compare_kz({.files = files(), .keys = GetParam().keys, .written_times_differ = true});
}

class KzFileCommandsOnADiskette : public dosbox::DisketteScenario, public ::testing::WithParamInterface<Script> {};

TEST_P(KzFileCommandsOnADiskette, SameScreensFilesAndTimes) {
    dosbox::compare_kz({.files = files(), .keys = GetParam().keys, .image = dosbox::diskette(), .empty_image = true});
}

KeyScript on_letter() { return std::move(KeyScript().mark().press(Key::Down, 2)); }

auto scripts() {
    return ::testing::Values(
        Script{"CopyToANewFile", on_letter().type("c").mark().type("NEW.TXT\r").mark().type("q")},
        Script{"CopyReplacing", on_letter().type("c").type("OLD.TXT\r").mark().type("r").mark().type("q")},
        Script{"CopyAppending", on_letter().type("c").type("OLD.TXT\r").mark().type("a").mark().type("q")},
        Script{"AppendEndsWithTheAppendedBytes",
               on_letter().type("c").type("TAIL.TXT\r").type("a").mark().type("q")},
        Script{"CopyOfALargeFile", KeyScript().press(Key::Down).type("c").type("COPY.DAT\r").mark().type("q")},
        Script{"RenameWithATemplate", on_letter().type("n").mark().type("?ETTER.DOC\r").mark().type("q")},
        Script{"RenameToAnExistingName", on_letter().type("n").type("OLD.TXT\r").mark().press(Key::Esc).mark()
                                             .type("q")},
        Script{"Delete", on_letter().type("d").mark().type("y").mark().type("q")},
        // The viewer's put from a file larger than its text buffer, read
        // through the viewer's own open file: new, and appended over a mark
        // in the last 128 bytes.
        Script{"PutFromALargeFile", KeyScript().press(Key::Down).type("v").press(Key::PgDn, 40).press(Key::F3)
                                        .press(Key::Down, 3).press(Key::F3).mark().type("pPUT.TXT\r").mark()
                                        .type("pOLD.TXT\ra").mark().type("pTAIL.TXT\ra").mark().type("q").mark()
                                        .type("q")});
}

std::string script_name(const ::testing::TestParamInfo<Script>& info) { return info.param.name; }

// Another program writes LETTER.TXT anew (another size, or the same size
// at a later time) after kz listed it and before the key that acts: Delete
// and Rename leave it as it was written, say so, and list it anew, under
// the real PC's machine layer (the directory entry's size, date and time)
// as on the emulated PC.
class KzChangedFile : public dosbox::Scenario, public ::testing::WithParamInterface<Script> {};

TEST_P(KzChangedFile, IsLeftWholeAndListedAgain) {
    // Another size; the same size, where only the time tells.
    for (const std::string written : {"Written by another program since.\r\n", "Dear Sir,\r\nThank YOU.\r\n"}) {
        SCOPED_TRACE(written);
        dosbox::KzOutcome outcome = dosbox::compare_kz({.files = files(),
                                                        .keys = GetParam().keys,
                                                        .written_times_differ = true,
                                                        .changed = "LETTER.TXT",
                                                        .changed_bytes = written});
        ASSERT_EQ(outcome.marks.size(), 3u);
        EXPECT_EQ(dosbox::row_of(outcome.marks[1], 24), "File Changed Since Directory Was Read.  Press ESC :");
        EXPECT_NE(dosbox::row_of(outcome.marks[2], 5).find(std::to_string(written.size())), std::string::npos)
            << "the list shows the file written since: " << dosbox::row_of(outcome.marks[2], 5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, KzChangedFile,
    ::testing::Values(
        Script{"Delete", on_letter().type("d").change().type("y").mark().press(Key::Esc).mark().type("q")},
        Script{"Rename", on_letter().type("n").type("NEW.TXT").change().type("\r").mark().press(Key::Esc).mark()
                             .type("q")}),
    script_name);

INSTANTIATE_TEST_SUITE_P(Commands, KzFileCommands, scripts(), script_name);
INSTANTIATE_TEST_SUITE_P(Commands, KzFileCommandsOnADiskette, scripts(), script_name);

}  // namespace
