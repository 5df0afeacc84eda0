// Tags, group and folder deletion and F7 under DOSBox as on the emulated
// PC, on a FAT diskette whose folders mmd made and whose kept entries
// mattrib marked: the same screens at every mark, the same files and
// folders afterwards, and a file system that fsck.vfat finds sound.
#include <gtest/gtest.h>

#include "machine/files.h"
#include "tests/dosbox/fat_image.h"
#include "tests/dosbox/kz_comparison.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

class KzGroupsOnADiskette : public dosbox::DisketteScenario {};

// Listed at the root: KEPT, TREE, A.TXT, B.TXT, C.TXT.
dosbox::KzCase groups_case(KeyScript keys) {
    return {.files = {{"A.TXT", "aaaa\r\n"},
                      {"B.TXT", "bb\r\n"},
                      {"C.TXT", "c\r\n"},
                      {"TREE/ONE.TXT", "one\r\n"},
                      {"TREE/INNER/TWO.TXT", "two\r\n"},
                      {"KEPT/LOCK.TXT", "locked\r\n"},
                      {"KEPT/FREE.TXT", "free\r\n"}},
            .folders = {"KEPT", "TREE", "TREE/INNER", "TREE/INNER/DEEP"},
            .attributes = {{"KEPT/LOCK.TXT", machine::ATTRIBUTE_READ_ONLY}},
            .keys = std::move(keys),
            .image = dosbox::diskette(),
            .empty_image = true};
}

// A folder with a read-only file inside is left whole; a tree is deleted
// with its folders; F7 makes a folder; the tagged files go after one
// question.
TEST_F(KzGroupsOnADiskette, FolderTreeAndTaggedFilesDeleted) {
    dosbox::compare_kz(groups_case(std::move(
        KeyScript().type("d").mark().press(Key::Esc).press(Key::Down).type("d").mark().type("y").mark()
            .press(Key::F7).type("NEW\r").mark().press(Key::Down).type(" ").type(" ").mark().type("d").mark()
            .type("y").mark().press(Key::F1).press(Key::Enter).mark().press(Key::F5).type("q"))));
}

// A folder is entered, the entries tagged inside it keep their tags while
// its table is read again after they are copied to the folder above, and
// "*" inverts the tags.
TEST_F(KzGroupsOnADiskette, TagsInAFolderAndTheInvertedFiles) {
    dosbox::compare_kz(groups_case(std::move(
        KeyScript().type("*").mark().press(Key::Down).press(Key::Enter).mark().type(" ").type(" ").mark()
            .type("c").type("..\\\r").mark().type("y").mark().press(Key::F5).mark().type("q"))));
}

// A folder copied whole into another (one the list does not show, whose
// time the emulated PC's host folder would change); a file moved into a
// folder of the same drive (DOS's rename, 56h), the tagged files moved too;
// a folder that holds a read-only file is not moved at all. A group looks
// at the keyboard between its files, where the feeder would take a mark
// for a key: a key stands between each group's answer and the next mark.
TEST_F(KzGroupsOnADiskette, FoldersCopiedAndFilesMovedWithinTheDrive) {
    dosbox::compare_kz(groups_case(std::move(
        KeyScript().type("c").type("TREE\\INNER\\DEEP\r").mark().type("y").press(Key::F1).mark()
            .press(Key::F2).type("m").type("TREE\\INNER\r").mark().type("y").press(Key::F2).mark()
            .type(" ").press(Key::Up).type(" ").type("m").type("\\TREE\\INNER\r").mark().type("y").press(Key::F1).mark()
            .type("m").type("TREE\\INNER\r").mark().press(Key::Esc).type("q"))));
}

}  // namespace
