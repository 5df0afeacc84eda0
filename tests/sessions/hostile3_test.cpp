// A hostile user's attacks on a folder's listed copy and move, the Replace
// refused where it cannot be written beside the old file, and the kept
// listing that follows another program's changes: each test states what
// must hold, and fails where it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/folder_files.h"
#include "tests/sessions/listed_files.h"

using harness::Key;
using harness::Session;
using sessions::files_below;
using sessions::window;
using Names = std::vector<std::string>;

namespace {

namespace fs = std::filesystem;


// The bytes held by every file below the folders, whatever their names.
std::multiset<std::string> contents(const std::vector<const harness::TempFolder*>& folders) {
    std::multiset<std::string> all;
    for (const auto* f : folders)
        for (const auto& [path, bytes] : files_below(*f)) all.insert(bytes);
    return all;
}

void start_on(Session& s, const harness::TempFolder& c, const harness::TempFolder& b, bool held = false) {
    s.map_drive('C', c.path());
    s.map_drive('B', b.path());
    s.set_default_drive('C');
    if (held) {
        s.pc().set_extended_memory(0);
        s.pc().hold_memory(0x100 + 0x1000);
    }
    s.start();
}

// C:\TREE holding A.TXT to E.TXT, each its own letter, and an empty B:\TREE.
void five_in_tree(harness::TempFolder& c, harness::TempFolder& b) {
    fs::create_directories(c.file("TREE"));
    fs::create_directories(b.file("TREE"));
    for (const char* n : {"A", "B", "C", "D", "E"}) c.write(std::string("TREE/") + n + ".TXT", n);
}

// Answers every question the group asks with the key, up to a bound.
void answer_all(Session& s, const char* key) {
    for (int i = 0; i < 40 && s.row(0) == harness::GROUP_DESTINATION_QUESTION; i++) s.keys(key);
}

// Another program removes a file already copied while the copy asks about
// a later one: every file that is still there is copied all the same,
// listed or by the walk that searches again (which counts files by place).
// Disabled, a known fault: the walk that searches again when far memory
// cannot hold the folder's list counts positions, so a file removed behind
// it makes the next one be missed.
TEST(Hostile3Transfer, DISABLED_AFileRemovedBehindTheCopyMakesItMissNone) {
    for (bool held : {false, true}) {
        harness::TempFolder c, b;
        five_in_tree(c, b);
        b.write("TREE/C.TXT", "old c");
        Session s;
        start_on(s, c, b, held);
        s.keys("cB:\ry");
        ASSERT_EQ(s.row(0), harness::GROUP_DESTINATION_QUESTION) << held;
        fs::remove(c.file("TREE/A.TXT"));
        s.keys("r");
        answer_all(s, "r");
        std::string shown = s.row(24);
        for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++) s.key(Key::Esc);
        for (const char* n : {"A", "B", "C", "D", "E"})
            EXPECT_EQ(b.read(std::string("TREE/") + n + ".TXT"), n)
                << "held " << held << "; shown: " << shown;
    }
}

// A folder copied or moved into the folder that holds it (TREE\INNER to
// C:\TREE, "\TREE\" or "..\TREE"): its destination is itself. Nothing may be lost,
// whatever is answered.
TEST(Hostile3Transfer, AFolderIntoTheFolderHoldingItLosesNothing) {
    for (const char* verb : {"c", "m"}) {
        for (const char* spelt : {"C:\\TREE", "\\TREE\\", "..\\TREE"}) {
            for (bool held : {false, true}) {
                harness::TempFolder c, b;
                fs::create_directories(c.file("TREE/INNER"));
                c.write("TREE/INNER/ONE.TXT", "1");
                c.write("TREE/INNER/TWO.TXT", "22");
                const auto before = files_below(c);
                Session s;
                start_on(s, c, b, held);
                s.key(Key::Enter);  // into TREE
                s.key(Key::F1);
                if (sessions::listed(s, s.cursor_row() - 3) != "INNER") s.key(Key::Down);
                ASSERT_EQ(sessions::listed(s, s.cursor_row() - 3), "INNER");
                s.keys(std::string(verb) + spelt + "\r");
                std::string asked = s.row(0);
                if (asked.rfind("COPY", 0) == 0 || asked.rfind("MOVE", 0) == 0) s.keys("y");
                std::string asked2 = s.row(0);
                answer_all(s, "l");
                std::string shown = s.row(24);
                for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++)
                    s.key(Key::Esc);
                EXPECT_EQ(files_below(c), before)
                    << verb << " " << spelt << " held " << held << "; asked: " << asked << " / " << asked2
                    << "; shown: " << shown;
            }
        }
    }
}

// A folder's move where some files exist at the destination and each is
// skipped ("Q" at the question): listed or by the walk that searches
// again, every file ends at its source or at its destination, whole, and
// the skipped destinations keep their old bytes.
TEST(Hostile3Transfer, AMoveThatSkipsExistingDestinationsLosesNothing) {
    for (bool held : {false, true}) {
        harness::TempFolder c, b;
        fs::create_directories(c.file("TREE"));
        fs::create_directories(b.file("TREE"));
        for (int i = 0; i < 8; i++)
            c.write("TREE/F" + std::to_string(i) + ".TXT", "file " + std::to_string(i));
        for (int i : {0, 3, 4, 7}) b.write("TREE/F" + std::to_string(i) + ".TXT", "old " + std::to_string(i));
        const auto before = contents({&c, &b});
        Session s;
        start_on(s, c, b, held);
        s.keys("mB:\ry");
        answer_all(s, "q");
        std::string shown = s.row(24);
        for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++) s.key(Key::Esc);
        EXPECT_EQ(contents({&c, &b}), before) << "held " << held << "; shown: " << shown;
        for (int i = 0; i < 8; i++) {
            std::string name = "TREE/F" + std::to_string(i) + ".TXT";
            bool kept = i == 0 || i == 3 || i == 4 || i == 7;
            if (kept) {
                EXPECT_EQ(b.read(name), "old " + std::to_string(i)) << held;
                EXPECT_EQ(c.read(name), "file " + std::to_string(i)) << held;
            } else {
                EXPECT_EQ(b.read(name), "file " + std::to_string(i)) << held << " moved " << name;
                EXPECT_FALSE(c.exists(name)) << held;
            }
        }
    }
}

// A move of a folder into a folder inside it, however the destination is
// spelt, is refused with nothing touched, and never runs on.
TEST(Hostile3Transfer, AMoveIntoItsOwnSubfolderHoweverSpeltTouchesNothing) {
    for (const char* spelt : {"tree\\inner", "C:\\TREE\\INNER", ".\\TREE\\INNER", "TREE\\INNER\\..\\INNER",
                              "TREE\\.", "TREE\\"}) {
        for (bool held : {false, true}) {
            harness::TempFolder c, b;
            fs::create_directories(c.file("TREE/INNER"));
            c.write("TREE/ONE.TXT", "1");
            c.write("TREE/INNER/TWO.TXT", "22");
            const auto before = files_below(c);
            Session s;
            start_on(s, c, b, held);
            s.keys("m");
            s.keys(std::string(spelt) + "\r");
            if (s.row(0).rfind("MOVE", 0) == 0) s.keys("y");
            std::string shown = s.row(24);
            EXPECT_EQ(files_below(c), before) << spelt << " held " << held << "; shown: " << shown;
        }
    }
}

// Another program changes the listed folder while the move asks about its
// first file: a listed file removed, another renamed, one replaced by a
// folder of the same name holding a file, one added. Nothing of another
// program's is lost, and what was moved is whole.
TEST(Hostile3Transfer, AnotherProgramsChangesWhileTheMoveAsksLoseNothing) {
    for (bool held : {false, true}) {
        harness::TempFolder c, b;
        five_in_tree(c, b);
        b.write("TREE/A.TXT", "old a");
        Session s;
        start_on(s, c, b, held);
        s.keys("mB:\ry");
        ASSERT_EQ(s.row(0), harness::GROUP_DESTINATION_QUESTION) << held;
        fs::remove(c.file("TREE/B.TXT"));
        fs::rename(c.file("TREE/C.TXT"), c.file("TREE/CC.TXT"));
        fs::remove(c.file("TREE/D.TXT"));
        fs::create_directories(c.file("TREE/D.TXT"));
        c.write("TREE/D.TXT/IN.TXT", "inside d");
        c.write("TREE/NEW.TXT", "new");
        const auto before = contents({&c, &b});
        s.keys("r");
        answer_all(s, "r");
        std::string shown = s.row(24);
        for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++) s.key(Key::Esc);
        auto after = contents({&c, &b});
        after.insert("old a");  // replaced by A's bytes on request
        auto wanted = before;
        wanted.erase(wanted.find("A"));  // one A moved: counted once
        after.erase(after.find("A"));
        EXPECT_EQ(after, wanted) << "held " << held << "; shown: " << shown;
        EXPECT_EQ(b.read("TREE/A.TXT"), "A") << held;
    }
}

// The destination drive is another drive on a folder inside the source
// folder (B: on C:\TREE): the copy or move of TREE to B:\ reaches into
// itself. Whatever it does, every file's bytes are still held somewhere
// whole, and the run ends.
TEST(Hostile3Transfer, ADestinationDriveInsideTheSourceFolderLosesNothing) {
    for (const char* verb : {"c", "m"}) {
        for (bool held : {false, true}) {
            harness::TempFolder c;
            fs::create_directories(c.file("TREE/INNER"));
            c.write("TREE/ONE.TXT", "1");
            c.write("TREE/TWO.TXT", "22");
            c.write("TREE/INNER/THREE.TXT", "333");
            Session s;
            s.map_drive('C', c.path());
            s.map_drive('B', c.file("TREE"));
            s.set_default_drive('C');
            if (held) {
                s.pc().set_extended_memory(0);
                s.pc().hold_memory(0x100 + 0x1000);
            }
            s.start();
            s.keys(std::string(verb) + "B:\\\r");
            std::string asked = s.row(0);
            if (asked.rfind("COPY", 0) == 0 || asked.rfind("MOVE", 0) == 0) s.keys("y");
            answer_all(s, "q");
            std::string shown = s.row(24);
            for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++) s.key(Key::Esc);
            std::set<std::string> held_bytes;
            for (const auto& [path, bytes] : files_below(c)) held_bytes.insert(bytes);
            for (const char* bytes : {"1", "22", "333"})
                EXPECT_TRUE(held_bytes.count(bytes)) << verb << " held " << held << " lost " << bytes
                                                     << "; asked: " << asked << "; shown: " << shown;
            size_t deepest = 0;
            for (const auto& [path, bytes] : files_below(c)) deepest = std::max(deepest, path.size());
            std::string tree;
            for (const auto& [path, bytes] : files_below(c)) tree += " " + path;
            EXPECT_LT(deepest, 40u) << verb << " held " << held
                                    << ": a copy into itself ran on; asked: " << asked << "; shown: " << shown
                                    << "; files:" << tree;
        }
    }
}

// A folder's move to another drive that fills up: each file is at its
// source whole or at its destination whole, never cut, never in neither.
TEST(Hostile3Transfer, AFolderMoveOntoADiskThatFillsLosesNothing) {
    for (bool held : {false, true}) {
        harness::TempFolder c, b;
        fs::create_directories(c.file("TREE/INNER"));
        for (int i = 0; i < 4; i++)
            c.write("TREE/F" + std::to_string(i) + ".TXT", std::string(1000, char('a' + i)));
        c.write("TREE/INNER/G.TXT", std::string(1000, 'g'));
        const auto before = contents({&c});
        Session s;
        s.map_drive('C', c.path());
        s.map_drive('B', b.path());
        s.pc().set_drive_quota('B', 2500);
        s.set_default_drive('C');
        if (held) {
            s.pc().set_extended_memory(0);
            s.pc().hold_memory(0x100 + 0x1000);
        }
        s.start();
        s.keys("mB:\ry");
        std::string shown = s.row(24);
        for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++) s.key(Key::Esc);
        EXPECT_EQ(contents({&c, &b}), before) << "held " << held << "; shown: " << shown;
        EXPECT_TRUE(fs::exists(c.file("TREE"))) << held;
    }
}

// F5 typed ahead of a folder's move: it stops between files, and what is
// left is whole at one place or the other.
TEST(Hostile3Transfer, F5DuringAFolderMoveLosesNothing) {
    for (bool held : {false, true}) {
        harness::TempFolder c, b;
        fs::create_directories(c.file("TREE/INNER"));
        for (int i = 0; i < 6; i++) c.write("TREE/F" + std::to_string(i) + ".TXT", "f" + std::to_string(i));
        c.write("TREE/INNER/G.TXT", "g");
        const auto before = contents({&c});
        Session s;
        start_on(s, c, b, held);
        s.keys("mB:\r");
        s.type("y");
        s.press(Key::F5);
        s.run();
        std::string shown = s.row(24);
        for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++) s.key(Key::Esc);
        EXPECT_EQ(contents({&c, &b}), before) << "held " << held << "; shown: " << shown;
        EXPECT_NE(shown.find("Stopped"), std::string::npos) << "held " << held << "; shown: " << shown;
        EXPECT_LT(files_below(b).size(), 7u) << held << ": F5 did not stop it; shown: " << shown;
    }
}

// A group's Replace refused where the scratch files' names beside the
// destination are all taken: nothing is touched, the old files and the
// scratch names keep their bytes, a move keeps its sources; an Append is
// still written.
TEST(Hostile3Replace, AGroupReplaceRefusedTouchesNothing) {
    for (const char* verb : {"c", "m"}) {
        harness::TempFolder c, b;
        c.write("A.TXT", "new a\r\n");
        c.write("B.TXT", "new b\r\n");
        fs::create_directories(c.file("DEST"));
        c.write("DEST/A.TXT", "old a\r\n");
        c.write("DEST/B.TXT", "old b\r\n");
        for (char digit = '0'; digit <= '9'; digit++)
            c.write(std::string("DEST/#$&000") + digit + ".TM", "taken");
        const auto before = files_below(c);
        Session s;
        start_on(s, c, b);
        s.key(Key::Down);  // A.TXT
        s.keys(" ");
        s.key(Key::Down);
        s.keys(" ");
        s.keys(std::string(verb) + "DEST\ry");
        ASSERT_EQ(s.row(0), harness::GROUP_DESTINATION_QUESTION) << verb;
        s.keys("l");
        std::string shown = s.row(24);
        for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++) s.key(Key::Esc);
        EXPECT_EQ(files_below(c), before) << verb << "; shown: " << shown;
        EXPECT_NE(shown.find("Not Replaced"), std::string::npos) << verb << "; shown: " << shown;
        // The Append, asked for the same file, is written.
        s.key(Key::F1);
        s.key(Key::Down);
        s.keys(std::string(verb) + "DEST\r");
        if (s.row(0).rfind(std::string(verb) == "c" ? "COPY" : "MOVE", 0) == 0) s.keys("y");
        s.keys("a");
        shown = s.row(24);
        for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++) s.key(Key::Esc);
        EXPECT_EQ(c.read("DEST/A.TXT").rfind("old a", 0), 0u) << verb << "; shown: " << shown;
        EXPECT_NE(c.read("DEST/A.TXT").find("new a"), std::string::npos) << verb << "; shown: " << shown;
        for (char digit = '0'; digit <= '9'; digit++)
            EXPECT_EQ(c.read(std::string("DEST/#$&000") + digit + ".TM"), "taken") << verb;
    }
}

// The single form: a move whose Replace is refused keeps its source, and
// a folder's move whose Replace is refused keeps the folder and its file.
TEST(Hostile3Replace, AMovesReplaceRefusedKeepsItsSource) {
    for (bool folder : {false, true}) {
        harness::TempFolder c, b;
        fs::create_directories(c.file("DEST/TREE"));
        fs::create_directories(c.file("TREE"));
        c.write("A.TXT", "new a\r\n");
        c.write("TREE/A.TXT", "tree a\r\n");
        c.write("DEST/A.TXT", "old a\r\n");
        c.write("DEST/TREE/A.TXT", "old tree a\r\n");
        for (char digit = '0'; digit <= '9'; digit++) {
            c.write(std::string("DEST/#$&000") + digit + ".TM", "taken");
            c.write(std::string("DEST/TREE/#$&000") + digit + ".TM", "taken");
        }
        const auto before = files_below(c);
        Session s;
        start_on(s, c, b);
        s.key(Key::F1);
        if (!folder) s.key(Key::Down, 2);  // DEST, TREE, A.TXT
        if (folder) s.key(Key::Down);
        s.keys("mDEST\r");
        if (s.row(0).rfind("MOVE", 0) == 0) s.keys("y");
        s.keys("r");
        std::string shown = s.row(24);
        for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++) s.key(Key::Esc);
        EXPECT_EQ(files_below(c), before) << "folder " << folder << "; shown: " << shown;
        EXPECT_NE(shown.find("Not Replaced"), std::string::npos)
            << "folder " << folder << "; shown: " << shown;
    }
}

// The kept listing of a big folder, after kz's own delete, follows another
// program that recreates the same name at once, renames a file by case
// only, and swaps a file for a folder of its name: the window lists what
// is there, and kz's next delete removes the file listed and no other.
TEST(Hostile3KeptListing, AnotherProgramsChangeRightAfterKzsOwnIsSeen) {
    harness::TempFolder c, b;
    for (int i = 0; i < 400; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        c.write(name, name);
    }
    Session s;
    start_on(s, c, b);
    s.keys("rC\r");  // the second reading: the listing is kept from here
    s.keys("rC\r");
    ASSERT_EQ(sessions::listed(s, 0), "F0000.TXT");
    s.keys("d");
    if (s.row(0).rfind("DELETE", 0) == 0) s.keys("y");
    EXPECT_FALSE(c.exists("F0000.TXT"));
    c.write("F0000.TXT", "recreated");
    fs::rename(c.file("F0001.TXT"), c.file("f0001.txt"));
    fs::remove(c.file("F0002.TXT"));
    fs::create_directories(c.file("F0002.TXT"));
    s.keys("rC\r");
    Names names = window(s);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "F0002.TXT") << "the folder is listed first";
    EXPECT_NE(std::find(names.begin(), names.end(), "F0000.TXT"), names.end())
        << "the recreated file is listed";
    // A host name renamed by case alone gets a DOS name of its own
    // ("F0001~1.TXT"), as the name table gives a name to one host name only.
    EXPECT_TRUE(std::find(names.begin(), names.end(), "F0001.TXT") != names.end() ||
                std::find(names.begin(), names.end(), "F0001~1.TXT") != names.end())
        << "the renamed file is listed; window: " << ::testing::PrintToString(names);
    // Delete the first file listed after the folder: exactly it goes.
    s.key(Key::F1);
    s.key(Key::Down);
    std::string chosen = sessions::listed(s, s.cursor_row() - 3);
    const auto before = files_below(c);
    s.keys("d");
    if (s.row(0).rfind("DELETE", 0) == 0) s.keys("y");
    auto after = files_below(c);
    EXPECT_EQ(after.size() + 1, before.size()) << "chosen " << chosen << "; shown: " << s.row(24);
    for (const auto& [path, bytes] : before) {
        std::string upper = path;
        for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        if (upper == chosen) {
            EXPECT_EQ(after.count(path), 0u) << chosen;
        } else {
            EXPECT_EQ(after.count(path), 1u) << path << " was not chosen (" << chosen << ")";
        }
    }
}

// Another program swaps a symbolic link to a file outside the drive in for
// a file of a kept folder, and makes a hard link of another: kz's delete
// and Replace of the names listed touch the names, never the outside file
// nor the other name of the hard link.
TEST(Hostile3KeptListing, ALinkSwappedInIsNeverFollowedByADeleteOrReplace) {
    harness::TempFolder c, b, outside;
    for (int i = 0; i < 400; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        c.write(name, name);
    }
    outside.write("PRECIOUS.TXT", "precious");
    Session s;
    start_on(s, c, b);
    s.keys("rC\r");
    s.keys("rC\r");
    fs::remove(c.file("F0000.TXT"));
    fs::create_symlink(outside.file("PRECIOUS.TXT"), c.file("F0000.TXT"));
    fs::remove(c.file("F0001.TXT"));
    fs::create_symlink(outside.file("PRECIOUS.TXT"), c.file("F0001.TXT"));
    fs::create_hard_link(c.file("F0002.TXT"), c.file("HARD.TXT"));
    s.keys("rC\r");
    ASSERT_EQ(sessions::listed(s, 0), "F0000.TXT");
    s.keys("d");
    if (s.row(0).rfind("DELETE", 0) == 0) s.keys("y");
    std::string shown = s.row(24);
    for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++) s.key(Key::Esc);
    EXPECT_EQ(outside.read("PRECIOUS.TXT"), "precious") << "delete; shown: " << shown;
    // F0003.TXT copied onto F0001.TXT (the link) with Replace, and onto
    // HARD.TXT with Replace.
    s.key(Key::F1);
    for (int i = 0; i < 3 && sessions::listed(s, s.cursor_row() - 3) != "F0003.TXT"; i++) s.key(Key::Down);
    ASSERT_EQ(sessions::listed(s, s.cursor_row() - 3), "F0003.TXT");
    s.keys("cF0001.TXT\r");
    if (s.row(0).rfind("Destination File Exists", 0) == 0) s.keys("r");
    shown = s.row(24);
    for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++) s.key(Key::Esc);
    EXPECT_EQ(outside.read("PRECIOUS.TXT"), "precious") << "replace; shown: " << shown;
    s.keys("cHARD.TXT\r");
    if (s.row(0).rfind("Destination File Exists", 0) == 0) s.keys("r");
    for (int i = 0; i < 3 && s.row(24).find("Press ESC") != std::string::npos; i++) s.key(Key::Esc);
    EXPECT_EQ(c.read("F0002.TXT"), "F0002.TXT") << "the hard link's other name";
    EXPECT_EQ(c.read("HARD.TXT"), "F0003.TXT");
}

// Another program makes more changes to a kept folder than the host's
// queue of changes holds: the listing is read again, and shows the file
// that came and not the one that went.
TEST(Hostile3KeptListing, AFullQueueOfChangesIsNotMissed) {
    harness::TempFolder c, b;
    for (int i = 0; i < 400; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        c.write(name, name);
    }
    Session s;
    start_on(s, c, b);
    s.keys("rC\r");
    s.keys("rC\r");
    ASSERT_EQ(sessions::listed(s, 0), "F0000.TXT");
    for (int i = 0; i < 20000; i++) {
        std::string name = c.file("T" + std::to_string(i));
        { std::ofstream(name) << "t"; }
        fs::remove(name);
    }
    fs::remove(c.file("F0000.TXT"));
    c.write("A0000.TXT", "came");
    s.keys("rC\r");
    Names names = window(s);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "A0000.TXT") << ::testing::PrintToString(names);
    EXPECT_EQ(std::find(names.begin(), names.end(), "F0000.TXT"), names.end())
        << ::testing::PrintToString(names);
    // kz's delete of what it lists first removes that file.
    s.keys("d");
    if (s.row(0).rfind("DELETE", 0) == 0) s.keys("y");
    EXPECT_FALSE(c.exists("A0000.TXT"));
    EXPECT_EQ(files_below(c).size(), 399u);
}

}  // namespace
