// A hostile user's folders under DOSBox, as on the emulated PC: trees nested
// deeper than DOS's paths reach, deleted and copied whole, and a folder of
// 5,000 files tagged and deleted together; the same screens and files on
// both PCs, and a file system that fsck.vfat finds sound.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/dosbox/fat_image.h"
#include "tests/dosbox/kz_comparison.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

class KzHostileTrees : public dosbox::DisketteScenario {};

// A chain of folders named "D", depth levels deep, under T, with a file at
// every level; drive C also holds A.TXT.
dosbox::KzCase deep_case(int depth, KeyScript keys) {
    dosbox::KzCase run{.files = {{"A.TXT", "a\r\n"}}, .keys = std::move(keys), .image = dosbox::diskette(), .empty_image = true};
    std::string path = "T";
    run.folders.push_back(path);
    for (int i = 0; i < depth; i++) {
        run.files[path + "/F.TXT"] = "level " + std::to_string(i) + "\r\n";
        path += "/D";
        run.folders.push_back(path);
    }
    run.files[path + "/LAST.TXT"] = "last\r\n";
    return run;
}

// Within DOS's 64 characters of path: deleted whole after one question.
TEST_F(KzHostileTrees, ATreeThirtyDeepIsDeletedWhole) {
    dosbox::compare_kz(deep_case(30, std::move(KeyScript().type("d").mark().type("y").press(Key::F1).mark().type("q"))));
}

// Deeper than DOS's paths reach: refused with a message before anything
// is deleted, on both PCs alike, and the disk stays sound.
TEST_F(KzHostileTrees, ATreeFortyDeepIsRefused) {
    dosbox::compare_kz(deep_case(40, std::move(KeyScript().type("d").mark().press(Key::Esc).mark().type("q"))));
}

// The same tree copied: refused as well, nothing partial left.
TEST_F(KzHostileTrees, ATreeFortyDeepIsNotCopiedInPart) {
    dosbox::compare_kz(deep_case(40, std::move(KeyScript().press(Key::F7).type("X\r").mark().press(Key::F1)
                                                .type("cX\r").mark().type("y").press(Key::F1).mark().press(Key::Esc).mark()
                                                .type("q"))));
}

// A tree thirty deep copied whole into a folder of the same drive.
TEST_F(KzHostileTrees, ATreeThirtyDeepIsCopiedWhole) {
    dosbox::compare_kz(deep_case(30, std::move(KeyScript().press(Key::F7).type("X\r").mark().press(Key::F1)
                                                .type("cX\r").mark().type("y").press(Key::F1).mark().type("q"))));
}

class KzHostileFolder : public dosbox::Scenario {};

// 5,000 files tagged with "*", a folder made (the table read again), and
// the group deleted, on a mounted host folder.
TEST_F(KzHostileFolder, FiveThousandTaggedAndDeleted) {
    dosbox::KzCase run{.folders = {"BIG"}, .directory = "BIG"};
    for (int i = 0; i < 5000; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        run.files["BIG/" + std::string(name)] = "x";
    }
    run.keys.type("*").mark().press(Key::F7).type("NEW\r").mark().type("d").mark().type("y").mark().type("q");
    run.written_times_differ = true;
    dosbox::compare_kz(run);
}

}  // namespace

namespace {

class KzHostileAppend : public dosbox::Scenario {
protected:
    void SetUp() override {
        dosbox::Scenario::SetUp();
        if (IsSkipped()) return;
        if (!dosbox::mtools_available() || !dosbox::dosfstools_available())
            GTEST_SKIP() << "mtools or dosfstools is not installed (make deps, as root)";
    }
};

// An append from sources of several sizes onto a FAT16 disk: the old text
// and the appended bytes, on both PCs alike, and a sound disk. From 8 MiB on
// DOSBox's control blocks reach past what a record size of 1 addresses.
class KzHostileAppendSizes : public KzHostileAppend, public ::testing::WithParamInterface<int> {};

TEST_P(KzHostileAppendSizes, AnAppendNotStoppedOnAFatDiskIsWhole) {
    dosbox::KzCase run{.files = {{"BIG.DAT", std::string(GetParam(), 'y')}, {"OLD.TXT", "old text\r\n"}},
                       .image = dosbox::hard_disk(16, 20)};
    run.keys.type("cOLD.TXT\r").type("a").press(Key::F1).mark().type("q");
    dosbox::compare_kz(run);
}

INSTANTIATE_TEST_SUITE_P(Bytes, KzHostileAppendSizes, ::testing::Values(60000, 1 << 20, 5 << 20, 8 << 20));

}  // namespace

namespace {

class KzHostileBigFiles : public dosbox::Scenario {};

// Files past 8 MiB on a mounted host folder: a small file appended onto
// one, and one copied to a new file; the same files on both PCs.
TEST_F(KzHostileBigFiles, ASmallFileAppendedOntoOnePast8MiB) {
    dosbox::KzCase run{.files = {{"A.TXT", "abc"}, {"OLD.DAT", std::string((9 << 20) + 5, 'o')}}};
    run.keys.type("cOLD.DAT\r").type("a").press(Key::F1).mark().type("q");
    run.written_times_differ = true;
    dosbox::compare_kz(run);
}

TEST_F(KzHostileBigFiles, OnePast8MiBCopiedToANewFile) {
    dosbox::KzCase run{.files = {{"OLD.DAT", std::string((9 << 20) + 5, 'o')}}};
    run.keys.type("cNEW.DAT\r").press(Key::F1).mark().type("q");
    run.written_times_differ = true;
    dosbox::compare_kz(run);
}

}  // namespace

namespace {

// A text past 8 MiB viewed to its end and paged back: the same screens
// on both PCs. Enter, which the viewer passes over, follows End: End's
// count looks at the keyboard, and DOSBox's mark would be taken there,
// before the count has ended.
TEST_F(KzHostileBigFiles, ATextPast8MiBViewedToItsEnd) {
    std::string text;
    for (int i = 0; text.size() < (9u << 20); i++) text += "line " + std::to_string(i) + " of a text past 8 MiB\r\n";
    dosbox::KzCase run{.files = {{"BIG.TXT", text}}};
    run.keys.type("v").press(Key::End).press(Key::Enter).mark().press(Key::PgUp).mark().type("q").type("q");
    dosbox::compare_kz(run);
}

}  // namespace

namespace {

// The viewer's put into other folders of its own drive under DOSBox, on a
// FAT diskette, as on the emulated PC: a new file in a folder below, one in
// the folder above, an append there, the viewed file itself by another
// path, a name above the root; then the browser deletes the file it lists,
// whose namesake lies in the folder put into.
TEST_F(KzHostileTrees, ThePutIntoOtherFoldersOfItsDrive) {
    dosbox::KzCase run{.files = {{"T.TXT", "root's T\r\n"},
                                 {"OLD.TXT", "old\r\n\x1atail"},
                                 {"SUB/T.TXT", "line 0\r\nline 1\r\nline 2\r\n"},
                                 {"SUB/OLD.TXT", "sub's old\r\n"},
                                 {"SUB/IN/X.TXT", "x\r\n"}},
                       .folders = {"SUB", "SUB/IN"},
                       .directory = "SUB",
                       .image = dosbox::diskette(),
                       .empty_image = true};
    run.keys.type("fT.TXT\r").type("v").press(Key::F3).press(Key::Down).press(Key::F3).mark()
        .type("pIN\\NEW.TXT\r").mark()
        .type("p..\\UP.TXT\r").mark()
        .type("p..\\OLD.TXT\r").mark().type("a").mark()
        .type("p\\SUB\\T.TXT\r").mark().press(Key::Esc)
        .type("p..\\..\\ESC.TXT\r").mark().press(Key::Esc)
        .type("pIN\\X.TXT\r").mark().type("r").mark()
        .type("q").mark()
        .type("fOLD.TXT\r").type("d").mark().type("y").mark().type("q");
    dosbox::compare_kz(run);
}

}  // namespace

