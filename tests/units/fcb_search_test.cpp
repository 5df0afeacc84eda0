// Host folders seen through the directory search: the names DOS sees, what
// an ordinary search leaves out, the record it fills, and wildcards.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <thread>

#include "machine/directories.h"
#include "machine/emulated/file_services.h"
#include "tests/units/drive_fixture.h"

namespace units {
namespace {

using Names = std::vector<std::string>;

// The list is taken by value, so the caller's copy keeps its order. Tests that pass a listing
// through here check which names appear, not the order the search gives them in.
Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DriveTest, HostNamesBecomeDosNames) {
    // Each host name breaks a different rule or none. "a long name.text" loses its blanks, keeps
    // six letters before ~1 and three of the extension; "x.y.z" splits at its last dot, giving
    // XY~1.Z; the bytes outside ASCII drop out of the CAF name. TILDE~1.TXT is valid as it stands
    // and keeps its name.
    for (const char* host : {"readme.txt", "Letter.Doc", "MAKEFILE", "a long name.text", "ABCDEFGHI.TXT",
                             "x.y.z", "NAME.", "a.txt", "A.TXT", "caf\xc3\xa9.txt", "TILDE~1.TXT"}) {
        c_.write(host, host);
    }
    // Generated names go in the byte order of the host names, after every
    // valid name has its own; a.txt loses A.TXT to the byte-smaller A.TXT.
    EXPECT_EQ(sorted(listed()),
              (Names{"A.TXT", "ABCDEF~1.TXT", "ALONGN~1.TEX", "A~1.TXT", "CAF~1.TXT", "LETTER.DOC",
                     "MAKEFILE", "NAME~1", "README.TXT", "TILDE~1.TXT", "XY~1.Z"}));
    EXPECT_EQ(listed(), listed()) << "the same folder lists the same way every time";
}

TEST_F(DriveTest, OfManyCaseVariantsTheByteSmallestKeepsTheName) {
    // Every spelling of ab.c, in whatever order the host lists them: the
    // byte-smallest keeps AB.C, the others get generated names in the byte
    // order of theirs. Each file's size tells which host file a name reaches.
    Names hosts;
    // The three bits of upper choose the case of a, b and c, so 0 to 7 give all eight spellings: 5
    // sets bits 0 and 2 and makes "Ab.C". The host file system must tell case apart, or the eight
    // writes would land in one file.
    for (int upper = 0; upper < 8; upper++) {
        std::string host = "ab.c";
        for (int bit = 0; bit < 3; bit++) {
            // Index 2 of "ab.c" is the dot, so the third letter sits at index 3.
            size_t at = bit == 2 ? 3 : bit;
            if (upper >> bit & 1) host[at] = static_cast<char>(host[at] - 'a' + 'A');
        }
        hosts.push_back(host);
    }
    // Capitals sort before small letters, so AB.C comes first. From here on the index of a host
    // name is also the number in its generated name.
    hosts = sorted(hosts);
    for (size_t i = 0; i < hosts.size(); i++) c_.write(hosts[i], std::string(i + 1, 'x'));
    // The listing is compared unsorted, so the order counts as well as the names.
    EXPECT_EQ(listed(), (Names{"AB.C", "AB~1.C", "AB~2.C", "AB~3.C", "AB~4.C", "AB~5.C", "AB~6.C", "AB~7.C"}));
    for (size_t i = 0; i < hosts.size(); i++) {
        machine::FileControlBlock block;
        open_block(&block, i == 0 ? "AB.C" : "AB~" + std::to_string(i) + ".C");
        EXPECT_EQ(block.file_size, i + 1) << hosts[i];
    }
}

TEST_F(DriveTest, GeneratedNamesStepPastTakenOnes) {
    // LONGNA~1.TXT is a valid name and keeps it, so generated numbers start at 2; "one" sorts
    // before "two" and takes it.
    for (const char* host : {"long name one.txt", "long name two.txt", "LONGNA~1.TXT"}) c_.write(host, host);
    EXPECT_EQ(sorted(listed()), (Names{"LONGNA~1.TXT", "LONGNA~2.TXT", "LONGNA~3.TXT"}));
    // Every service reaches the real file behind a generated name.
    machine::FileControlBlock block;
    open_block(&block, "LONGNA~2.TXT");
    // Each file holds its own host name, so 17 bytes here rule out LONGNA~1.TXT, which has 12.
    EXPECT_EQ(block.file_size, std::string("long name one.txt").size());
    machine::FileControlBlock rename = control_block("LONGNA~3.TXT");
    machine::FileControlBlock target = control_block("TWO.TXT");
    // The rename service reads the new name from the second half of the same block, at offset 17.
    // The target's first 16 bytes, drive byte and name, therefore go in at offset 16.
    std::memcpy(reinterpret_cast<uint8_t*>(&rename) + 16, &target, 16);
    EXPECT_EQ(machine::dos_rename(&rename), 0);
    EXPECT_EQ(c_.read("TWO.TXT"), "long name two.txt");
    machine::FileControlBlock gone = control_block("LONGNA~2.TXT");
    EXPECT_EQ(machine::dos_delete(&gone), 0);
    EXPECT_FALSE(c_.exists("long name one.txt"));
    EXPECT_TRUE(c_.exists("LONGNA~1.TXT"));
}

TEST_F(DriveTest, OrdinarySearchLeavesOutHiddenFilesAndFolders) {
    c_.write(".profile", "x");
    c_.write("SHOWN.TXT", "x");
    c_.write("LOCKED.TXT", "x");
    chmod(c_.file("LOCKED.TXT").c_str(), 0444);
    std::filesystem::create_directory(c_.file("SUB"));
    std::filesystem::create_directory(c_.file(".git"));
    EXPECT_EQ(sorted(listed()), (Names{"LOCKED.TXT", "SHOWN.TXT"}));

    // A folder's name is taken: no file can be opened or made under it.
    machine::FileControlBlock folder = control_block("SUB");
    EXPECT_EQ(machine::dos_open(&folder), 0xFF);
    EXPECT_EQ(machine::dos_create(&folder), 0xFF);
    machine::FileControlBlock all = control_block("????????.???");
    // Write permission comes back before the wildcard delete so that LOCKED.TXT can go too.
    // Read-only files are listed, so the empty listing below needs both files gone.
    chmod(c_.file("LOCKED.TXT").c_str(), 0644);
    EXPECT_EQ(machine::dos_delete(&all), 0);
    EXPECT_TRUE(c_.exists(".profile"));
    EXPECT_TRUE(std::filesystem::is_directory(c_.file("SUB")));
    EXPECT_EQ(listed(), Names{});
}

TEST_F(DriveTest, SearchRecordHoldsTheDirectoryEntry) {
    // 1025 is one more than eight records of 128 bytes, so a size rounded to whole records would
    // show.
    c_.write("LETTER.TXT", std::string(1025, 'x'));
    c_.write("LOCKED.TXT", "");
    chmod(c_.file("LOCKED.TXT").c_str(), 0444);
    set_host_mtime(c_.file("LETTER.TXT"), local_time(1987, 12, 24, 13, 45, 59));
    machine::SearchRecord record;
    // The filler makes a field that the search leaves unwritten stand out from a plausible zero.
    std::memset(&record, 0xEE, sizeof record);
    machine::dos_set_transfer_area(&record);
    machine::FileControlBlock block = control_block("LETTER.???");
    ASSERT_EQ(machine::dos_search_first(&block), 0);
    EXPECT_EQ(record.drive, 3) << "drive byte 0 is reported as the default drive C";
    // The name field is padded with blanks to eight and three characters, without a dot or a
    // terminator, hence the explicit length.
    EXPECT_EQ(std::string(record.name, 11), "LETTER  TXT");
    EXPECT_EQ(record.attribute, 0x20);
    // Hours start at bit 11 and minutes at bit 5; seconds are stored halved, so 59 becomes 29 and
    // the odd second is lost.
    EXPECT_EQ(record.time, 13 << 11 | 45 << 5 | 29);
    // Years count from 1980, so 1987 is stored as 7, above the month at bit 5 and the day.
    EXPECT_EQ(record.date, 7 << 9 | 12 << 5 | 24);
    EXPECT_EQ(record.size, 1025u);
    EXPECT_EQ(machine::dos_search_next(&block), 0xFF);

    block = control_block("LOCKED.TXT");
    ASSERT_EQ(machine::dos_search_first(&block), 0);
    // 0x21 is the archive bit 0x20 together with the read-only bit 0x01.
    EXPECT_EQ(record.attribute, 0x21) << "read-only files are listed, marked so";
}

TEST_F(DriveTest, ExtendedSearchSeesWhatItsAttributeAsksFor) {
    c_.write("PLAIN.TXT", "abc");
    c_.write("LOCKED.TXT", "x");
    chmod(c_.file("LOCKED.TXT").c_str(), 0444);
    c_.write("H.TXT", "x");
    c_.write("S.TXT", "x");
    pc_.mark_attributes('C', "H.TXT", machine::ATTRIBUTE_HIDDEN);
    pc_.mark_attributes('C', "S.TXT", machine::ATTRIBUTE_SYSTEM);
    std::filesystem::create_directory(c_.file("SUB"));

    EXPECT_EQ(sorted(listed()), (Names{"LOCKED.TXT", "PLAIN.TXT"})) << "an ordinary search sees neither mark";
    EXPECT_EQ(extended_listed(0), (Found{{"LOCKED.TXT", 0x21}, {"PLAIN.TXT", 0x20}}));
    // The attribute widens the search: plain files still come, joined by those with the marks
    // asked for.
    EXPECT_EQ(extended_listed(machine::ATTRIBUTE_HIDDEN | machine::ATTRIBUTE_SYSTEM | machine::ATTRIBUTE_DIRECTORY),
              (Found{{"H.TXT", 0x22}, {"LOCKED.TXT", 0x21}, {"PLAIN.TXT", 0x20}, {"S.TXT", 0x24}, {"SUB", 0x10}}));
    EXPECT_EQ(extended_listed(machine::ATTRIBUTE_DIRECTORY, "SUB"), (Found{{"SUB", 0x10}}));
    // H.TXT fits the pattern too, but its hidden mark was not asked for.
    EXPECT_EQ(extended_listed(machine::ATTRIBUTE_SYSTEM, "?.TXT"), (Found{{"S.TXT", 0x24}}));

    EXPECT_EQ(extended_listed(machine::ATTRIBUTE_VOLUME_LABEL), Found{}) << "no label unless the drive has one";
    pc_.set_volume_label('C', "MYDISK");
    // Asking for the label alone brings no files, although four lie in the folder.
    EXPECT_EQ(extended_listed(machine::ATTRIBUTE_VOLUME_LABEL), (Found{{"MYDISK", 0x08}}));
    EXPECT_EQ(extended_listed(machine::ATTRIBUTE_VOLUME_LABEL, "OTHER"), Found{});
    // 0x16 is hidden, system and folder (0x02, 0x04, 0x10) without the label bit 0x08.
    EXPECT_EQ(extended_listed(0x16, "MYDISK"), Found{}) << "only the label search sees the label";

    machine::ExtendedSearchRecord record{};
    machine::dos_set_transfer_area(&record);
    machine::ExtendedControlBlock block{};
    block.flag = machine::EXTENDED_FLAG;
    block.block = control_block("PLAIN.TXT");
    ASSERT_EQ(machine::dos_search_first_extended(&block), 0);
    EXPECT_EQ(record.entry.drive, 3);
    EXPECT_EQ(record.entry.size, 3u);
}

// The version a search hands out with an entry stays while nothing changes
// the file, and a search of the name later tells another file put under
// it, or this one written since, also to the same bytes with its time put
// back; a folder and the label have none. The state of the open file
// tells no change while nothing changed it.
TEST_F(DriveTest, AFoundEntrysVersionTellsEveryChangeOfItsFile) {
    c_.write("LISTED.TXT", "listed\r\n");
    std::filesystem::create_directory(c_.file("SUB"));
    machine::ExtendedSearchRecord record{};
    machine::ExtendedControlBlock search{};
    auto found_version = [&](const std::string& name, uint8_t attribute) -> uint32_t {
        machine::dos_set_transfer_area(&record);
        search = {};
        search.flag = machine::EXTENDED_FLAG;
        search.attribute = attribute;
        search.block = control_block(name);
        if (machine::dos_search_first_extended(&search) != 0) return 0xFFFFFFFF;
        return machine::dos_found_version(&search);
    };
    uint32_t listed = found_version("LISTED.TXT", 0);
    ASSERT_NE(listed, 0u);
    machine::FileControlBlock block;
    open_block(&block, "LISTED.TXT");
    machine::FileState state{};
    ASSERT_EQ(machine::dos_file_state(&block, &state), 0);
    machine::FileState again{};
    ASSERT_EQ(machine::dos_file_state(&block, &again), 0);
    machine::dos_close(&block);
    EXPECT_EQ(again.version, state.version);
    EXPECT_EQ(found_version("LISTED.TXT", 0), listed) << "nothing changed";

    struct stat before {};
    ASSERT_EQ(stat(c_.file("LISTED.TXT").c_str(), &before), 0);
    c_.write("LISTED.TXT", "LISTED\r\n");
    struct timespec kept[2] = {before.st_mtim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, c_.file("LISTED.TXT").c_str(), kept, 0), 0);
    EXPECT_NE(found_version("LISTED.TXT", 0), listed) << "written in place to the same size and time";
    listed = found_version("LISTED.TXT", 0);

    c_.write("MOVED", "listed\r\n");
    struct stat st {};
    ASSERT_EQ(stat(c_.file("LISTED.TXT").c_str(), &st), 0);
    struct timespec times[2] = {st.st_mtim, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, c_.file("MOVED").c_str(), times, 0), 0);
    std::filesystem::rename(c_.file("MOVED"), c_.file("LISTED.TXT"));
    uint32_t replaced = found_version("LISTED.TXT", 0);
    EXPECT_NE(replaced, listed) << "another file of the same bytes and time";
    times[0].tv_nsec = times[1].tv_nsec = (st.st_mtim.tv_nsec + 1) % 1000000000;
    ASSERT_EQ(utimensat(AT_FDCWD, c_.file("LISTED.TXT").c_str(), times, 0), 0);
    EXPECT_NE(found_version("LISTED.TXT", 0), replaced) << "written again within the same second";

    EXPECT_EQ(found_version("SUB", machine::ATTRIBUTE_DIRECTORY), 0u);
    pc_.set_volume_label('C', "MYDISK");
    EXPECT_EQ(found_version("MYDISK", machine::ATTRIBUTE_VOLUME_LABEL), 0u);
}

TEST_F(DriveTest, QuestionMarkMatchesAnyCharacterOrBlank) {
    for (const char* host : {"#$&0001.TM", "#$&AB", "#$&0001.TMP", "#$&00012", "LETTER.TXT", "LETTERS"}) {
        c_.write(host, "x");
    }
    // Every position counts, blanks included: "#$&00012" fails on its eighth character and
    // "#$&0001.TMP" on the third of its extension, where the pattern is blank.
    EXPECT_EQ(sorted(listed("#$&????.??")), (Names{"#$&0001.TM", "#$&AB"}));
    EXPECT_EQ(sorted(listed("letter??.???")), (Names{"LETTER.TXT", "LETTERS"}))
        << "patterns fold to upper case";
    EXPECT_EQ(listed("LETTER??"), Names{"LETTERS"}) << "a blank extension matches only files without one";
    EXPECT_EQ(listed("NOTHERE.???"), Names{});
}

TEST_F(DriveTest, SearchNextKeepsTheListingOfSearchFirst) {
    c_.write("A.TXT", "x");
    c_.write("B.TXT", "x");
    c_.write("C.TXT", "x");
    machine::SearchRecord record{};
    machine::dos_set_transfer_area(&record);
    machine::FileControlBlock block = control_block("????????.???");
    ASSERT_EQ(machine::dos_search_first(&block), 0);
    std::string first = text_of(record);
    c_.write("D.TXT", "x");
    // The removed file must be one not yet returned, whichever name came first. Of three listed,
    // one has been returned and one is gone, which leaves one.
    std::filesystem::remove(c_.file(first == "A.TXT" ? "B.TXT" : "A.TXT"));
    Names rest;
    while (machine::dos_search_next(&block) == 0) rest.push_back(text_of(record));
    EXPECT_EQ(rest.size(), 1u) << "a file gone since is passed over; a new one is not listed";
}

TEST_F(DriveTest, DriveThatIsNotMappedDoesNotExist) {
    c_.write("A.TXT", "x");
    for (const char* name : {"D:A.TXT", "I:A.TXT"}) {
        machine::FileControlBlock block = control_block(name);
        EXPECT_EQ(machine::dos_search_first(&block), 0xFF) << name;
        EXPECT_EQ(machine::dos_open(&block), 0xFF) << name;
        EXPECT_EQ(machine::dos_create(&block), 0xFF) << name;
        EXPECT_EQ(machine::dos_delete(&block), 0xFF) << name;
    }
    EXPECT_EQ(listed("C:A.TXT"), Names{"A.TXT"});
    // Drives count from 0 here, so 3 is D, whereas the drive byte of a search record counts from 1
    // and has 3 for C.
    pc_.set_default_drive(3);
    EXPECT_EQ(listed("A.TXT"), Names{}) << "drive byte 0 names the default drive, here D";
}

// A folder's listing is given again to the lookups that follow it while
// the folder stays as it was read; each change that another program makes
// between two lookups is seen by the second, never the listing kept.
TEST_F(DriveTest, AListingKeptIsNeverServedOnceAnotherProgramChangedTheFolder) {
    emulated::FileServices& files = pc_.files();
    files.settled_nanoseconds = 20 * 1000 * 1000;
    // Waits until a lookup keeps the folder's listing (its entries stood
    // unchanged long enough); false where the host's file system keeps none.
    auto kept = [&] {
        for (int i = 0; i < 3000; i++) {
            listed();
            if (!files.kept_listings.empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    auto opens = [&](const std::string& name) {
        machine::FileControlBlock block = control_block(name);
        bool opened = machine::dos_open(&block) == 0;
        if (opened) machine::dos_close(&block);
        return opened;
    };
    struct Change {
        const char* what;
        std::function<void(const std::string& folder)> make;
        Names listed_after;
    };
    const Change changes[] = {
        {"a file made", [](const std::string& f) { std::ofstream(f + "/c.txt") << "third"; },
         {"A.TXT", "B.TXT", "C.TXT"}},
        {"a file removed", [](const std::string& f) { std::filesystem::remove(f + "/a.txt"); },
         {"B.TXT", "C.TXT"}},
        {"a file renamed", [](const std::string& f) { std::filesystem::rename(f + "/b.txt", f + "/d.txt"); },
         {"C.TXT", "D.TXT"}},
        {"a name taken by a folder",
         [](const std::string& f) {
             std::filesystem::remove(f + "/c.txt");
             std::filesystem::create_directory(f + "/c.txt");
         },
         {"D.TXT"}},
    };
    c_.write("a.txt", "first");
    c_.write("b.txt", "second");
    for (const Change& change : changes) {
        if (!kept()) GTEST_SKIP() << "the host's file system keeps no listing";
        change.make(c_.path());
        EXPECT_EQ(sorted(listed()), change.listed_after) << change.what;
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) {
            bool there = std::find(change.listed_after.begin(), change.listed_after.end(), name) !=
                         change.listed_after.end();
            EXPECT_EQ(opens(name), there) << change.what << ": " << name;
        }
    }
    EXPECT_EQ(c_.read("d.txt"), "second") << "the renamed file is reached under its new name";
}

}  // namespace
}  // namespace units

namespace units {
namespace {

// A watched listing takes in the PC's own creates, deletes and renames
// without reading the folder again; a change that another program makes
// right after one of them, before the next look, is seen all the same,
// and never taken for the PC's own.
TEST_F(DriveTest, OwnChangesKeepAWatchedListingAndAnotherProgramsAreSeen) {
    emulated::FileServices& files = pc_.files();
    auto made = [](const char* name) {
        machine::FileControlBlock block = control_block(name);
        return machine::dos_create(&block) == 0 && machine::dos_close(&block) == 0;
    };
    auto deleted = [](const char* name) {
        machine::FileControlBlock block = control_block(name);
        return machine::dos_delete(&block) == 0;
    };
    auto renamed = [](const char* from, const char* to) {
        machine::FileControlBlock block = control_block(from);
        machine::FileControlBlock target = control_block(to);
        std::memcpy(reinterpret_cast<uint8_t*>(&block) + 16, &target, 16);
        return machine::dos_rename(&block) == 0;
    };
    auto opens = [](const char* name) {
        machine::FileControlBlock block = control_block(name);
        bool opened = machine::dos_open(&block) == 0;
        if (opened) machine::dos_close(&block);
        return opened;
    };
    auto watched = [&] { return files.kept_listings.size() == 1 && files.kept_listings.begin()->second.watch >= 0; };
    struct Change {
        const char* what;
        std::function<bool()> own;
        std::function<void(const std::string& folder)> other;  // null: none
        Names listed_after;
    };
    const Change changes[] = {
        {"the PC's create alone", [&] { return made("N.TXT"); }, nullptr, {"A.TXT", "B.TXT", "N.TXT"}},
        {"a file made after the PC's create", [&] { return made("M.TXT"); },
         [](const std::string& f) { std::ofstream(f + "/x.txt") << "x"; }, {"A.TXT", "B.TXT", "M.TXT", "N.TXT", "X.TXT"}},
        {"the name the PC deleted made again", [&] { return deleted("M.TXT"); },
         [](const std::string& f) { std::ofstream(f + "/m.txt") << "again"; },
         {"A.TXT", "B.TXT", "M.TXT", "N.TXT", "X.TXT"}},
        {"the PC's rename alone", [&] { return renamed("A.TXT", "R.TXT"); }, nullptr,
         {"B.TXT", "M.TXT", "N.TXT", "R.TXT", "X.TXT"}},
        {"a file renamed after the PC's rename", [&] { return renamed("B.TXT", "S.TXT"); },
         [](const std::string& f) { std::filesystem::rename(f + "/x.txt", f + "/y.txt"); },
         {"M.TXT", "N.TXT", "R.TXT", "S.TXT", "Y.TXT"}},
        {"the PC's new file put away and a folder made under its name", [&] { return made("C.TXT"); },
         [](const std::string& f) {
             std::filesystem::remove(f + "/c.txt");
             std::filesystem::create_directory(f + "/c.txt");
         },
         {"M.TXT", "N.TXT", "R.TXT", "S.TXT", "Y.TXT"}},
        {"the PC's delete alone", [&] { return deleted("N.TXT"); }, nullptr, {"M.TXT", "R.TXT", "S.TXT", "Y.TXT"}},
    };
    c_.write("a.txt", "first");
    c_.write("b.txt", "second");
    listed();
    if (!watched()) GTEST_SKIP() << "the host watches no folder here";
    for (const Change& change : changes) {
        listed();
        ASSERT_TRUE(change.own()) << change.what;
        if (change.other) change.other(c_.path());
        EXPECT_EQ(sorted(listed()), change.listed_after) << change.what;
        if (!change.other) {
            EXPECT_TRUE(watched()) << change.what << ": the listing stays kept";
        }
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "M.TXT", "N.TXT", "R.TXT", "S.TXT", "X.TXT", "Y.TXT"}) {
            bool there = std::find(change.listed_after.begin(), change.listed_after.end(), name) !=
                         change.listed_after.end();
            EXPECT_EQ(opens(name), there) << change.what << ": " << name;
        }
    }
    EXPECT_EQ(c_.read("m.txt"), "again") << "the file another program made is the one reached";
    EXPECT_EQ(c_.read("s.txt"), "second") << "the renamed file is reached under its new name";
}

// A watched listing is given again only while its path names the folder
// watched: the folder above it moved away and another made in its place,
// which the watch never reports, is read anew.
TEST_F(DriveTest, AWatchedListingGoesWhenItsPathNamesAnotherFolder) {
    std::filesystem::create_directories(c_.file("up/sub"));
    c_.write("up/sub/old.txt", "old");
    ASSERT_EQ(machine::dos_set_directory("C:\\UP\\SUB"), 0);
    EXPECT_EQ(listed(), Names{"OLD.TXT"});
    std::filesystem::rename(c_.file("up"), c_.file("away"));
    std::filesystem::create_directories(c_.file("up/sub"));
    c_.write("up/sub/new.txt", "new");
    EXPECT_EQ(listed(), Names{"NEW.TXT"});
}

}  // namespace
}  // namespace units
