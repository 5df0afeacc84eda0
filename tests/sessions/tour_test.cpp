// The demonstration tour on a copy of the demo disks (data/demo as drive C,
// data/demo-b as drive B), played through the browser and the viewer in
// virtual time for three whole passes of each sequence: what the tour does
// on the way, the files after each pass, and q.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Session;

namespace {

namespace fs = std::filesystem;

// A pass of DEMO_SCRIPT_1 waits 5,490 ticks, one of DEMO_SCRIPT_2 and
// DEMO_SCRIPT_3 7,452; every key and clock read costs a tick more.
constexpr uint32_t PASS_1_TICKS = 6000;
constexpr uint32_t PASS_2_3_TICKS = 8200;
constexpr uint32_t STEP_TICKS = 10;
const char FOUND_LINE[] = "As you know, we move to our new office at the end of this month. The";

using Files = std::map<std::string, std::string>;

void copy_folder(const std::string& from, const harness::TempFolder& to) {
    for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), to.file(e.path().filename().string()));
}

Files contents(const harness::TempFolder& folder) {
    Files files;
    for (const auto& e : fs::directory_iterator(folder.path())) {
        files[e.path().filename().string()] = folder.read(e.path().filename().string());
    }
    return files;
}

// Lines first to last of the text, as stored, each with its line feed.
std::string lines_of(const std::string& text, int first, int last) {
    size_t start = 0;
    for (int i = 0; i < first; i++) start = text.find('\n', start) + 1;
    size_t end = start;
    for (int i = first; i <= last; i++) end = text.find('\n', end) + 1;
    return text.substr(start, end - start);
}

class Tour : public ::testing::Test {
protected:
    void start(const char* kzdemo) {
        copy_folder(KZ_DATA_DIR "/demo", c);
        copy_folder(KZ_DATA_DIR "/demo-b", b);
        disk = contents(c);
        disk_b = contents(b);
        states.push_back(disk);
        s.map_drive('C', c.path());
        s.map_drive('B', b.path());
        s.pc().set_environment("KZDEMO", kzdemo);
        s.start();
    }
    // Plays ticks in small steps, noting each new state of drive C and what
    // the screen showed on the way.
    void play(uint32_t ticks) {
        for (uint32_t t = 0; t < ticks && !s.ended(); t += STEP_TICKS) {
            s.run_ticks(STEP_TICKS);
            if (s.row(24) == "+SEARCH: office" && s.row(1) == FOUND_LINE && !on_found_line) found_office++;
            on_found_line = s.row(24) == "+SEARCH: office" && s.row(1) == FOUND_LINE;
            bool finding = s.row(0) == "Filename to Search for : LETTER.TXT";
            if (finding && !was_finding) found_letter++;
            was_finding = finding;
            if (s.row(0).substr(0, 9) == "VIEW FILE") viewed = true;
            if (s.row(0).substr(0, 23) == "Destination File Exists") asked_about_existing = true;
            Files now = contents(c);
            if (now != states.back()) states.push_back(now);
            if (s.row(24) == browser_lines::KEYS_LINE && now.count("OFFICE") == 0) {
                for (int row = 3; row <= 23; row++) listed_gone |= s.row(row).compare(0, 11, "     OFFICE") == 0;
            }
        }
    }
    std::vector<std::string> screen() const {
        std::vector<std::string> rows;
        for (int row = 0; row < 25; row++) rows.push_back(s.row(row));
        return rows;
    }
    harness::TempFolder c, b;
    Files disk, disk_b;
    std::vector<Files> states;  // drive C's files, each time they changed
    Session s;
    int found_office = 0, found_letter = 0;
    bool on_found_line = false, was_finding = false;
    bool viewed = false;
    bool asked_about_existing = false;
    bool listed_gone = false;  // the list showed OFFICE while the disk held none
};

// Each pass puts lines 18 to 30 of LETTER.TXT to OFFICE (F3 on line 18,
// twelve times Down, F3; the block ends with one 1Ah), copies OFFICE to
// FILE1.TST and FILE1.TST on to FILE2.TST, FILE3.TST and FILE4.TST, and
// deletes FILE1.TST. Its later keys I, S and F4 are no commands of the
// list, and the message of the first takes the keys to the end of the
// script; between two passes the files the tour made are taken away, so
// the next pass makes them anew instead of standing in the destination
// question, and the "Home Up Up F4 D Y" that the message takes deletes
// nothing of the disk.
TEST_F(Tour, Script1PlaysEveryPassOnTheDiskAsTheFirstFoundIt) {
    start("1");
    std::string office = lines_of(disk["LETTER.TXT"], 18, 30) + "\x1a";
    std::vector<Files> pass;
    Files made = disk;
    made["OFFICE"] = office;
    pass.push_back(made);
    for (const char* copy : {"FILE1.TST", "FILE2.TST", "FILE3.TST", "FILE4.TST"}) {
        made[copy] = office;
        pass.push_back(made);
    }
    made.erase("FILE1.TST");
    pass.push_back(made);
    pass.push_back(disk);
    std::vector<Files> expected{disk};
    for (int n = 1; n <= 3; n++) {
        SCOPED_TRACE("pass " + std::to_string(n));
        play(PASS_1_TICKS);
        ASSERT_FALSE(s.ended());
        expected.insert(expected.end(), pass.begin(), pass.end());
        ASSERT_EQ(states.size(), expected.size()) << "drive C changed otherwise than a pass changes it";
        EXPECT_TRUE(states == expected);
        EXPECT_EQ(found_office, n) << "the search for office found line 18 of LETTER.TXT";
    }
    EXPECT_FALSE(asked_about_existing) << "no pass finds a file of an earlier one";
    EXPECT_FALSE(listed_gone) << "the list follows the files taken away between two passes";
    EXPECT_EQ(contents(b), disk_b);
}

// Scripts 2 and 3 type L after finding LETTER.TXT and S in the file list,
// keys the browser does not take: each message takes the script's keys up
// to its next Esc, so the sequence goes round without reaching V or
// writing a file.
TEST_F(Tour, Scripts2And3PlayPassAfterPassTouchingNoFile) {
    start("yes");
    for (int n = 1; n <= 3; n++) {
        play(PASS_2_3_TICKS);
        ASSERT_FALSE(s.ended());
        EXPECT_EQ(states.size(), 1u) << "no file of the demo disk is touched";
    }
    EXPECT_GE(found_letter, 3) << "each pass finds LETTER.TXT";
    EXPECT_FALSE(viewed);
    EXPECT_EQ(contents(b), disk_b);
}

// Between two passes only what the tour made is taken away: a file that the
// user put under one of its names while the pass played (another program's
// file in its place, or the tour's own file written over) is the user's.
TEST_F(Tour, AFileTheUserPutUnderATourNameStays) {
    start("1");
    for (uint32_t t = 0; t < PASS_1_TICKS && contents(c).count("FILE4.TST") == 0; t += STEP_TICKS) {
        s.run_ticks(STEP_TICKS);
    }
    ASSERT_EQ(contents(c).count("FILE4.TST"), 1u);
    fs::remove(c.file("OFFICE"));
    c.write("OFFICE", "the user's office\n");
    std::string file3 = c.read("FILE3.TST");
    c.write("FILE3.TST", file3 + "and the user's line\n");
    // The pass ends when the tour's FILE4.TST is taken away.
    for (uint32_t t = 0; t < PASS_1_TICKS && contents(c).count("FILE4.TST") == 1; t += STEP_TICKS) {
        s.run_ticks(STEP_TICKS);
    }
    Files now = contents(c);
    EXPECT_EQ(now.count("FILE2.TST") + now.count("FILE4.TST"), 0u) << "the tour's own files are taken away";
    EXPECT_EQ(now["OFFICE"], "the user's office\n");
    EXPECT_EQ(now["FILE3.TST"], file3 + "and the user's line\n");
}

// A file of the user's under a name the tour writes to (OFFICE on the disk
// before the tour starts, or a file of the tour's that another program
// wrote during a pass and that the tour therefore kept) is left whole, and
// the tour goes on pass after pass: it never stands in the destination
// question, whose answer its scripts do not hold.
TEST_F(Tour, AUsersFileUnderATourNameNeitherStopsTheTourNorChanges) {
    const std::string users_office = "the user's office\r\n";
    const std::string other_program = "another program's line\r\n";
    c.write("OFFICE", users_office);
    start("1");
    for (uint32_t t = 0; t < PASS_1_TICKS && contents(c).count("FILE3.TST") == 0; t += STEP_TICKS) play(STEP_TICKS);
    ASSERT_EQ(c.read("FILE3.TST"), users_office) << "the tour copies the user's OFFICE";
    c.write("FILE3.TST", other_program);
    play(3 * PASS_1_TICKS);
    ASSERT_FALSE(s.ended());
    EXPECT_GE(found_office, 3) << "every pass comes to the search for office";
    int made = 0, taken_away = 0;  // the tour's FILE4.TST, pass after pass
    for (size_t i = 1; i < states.size(); i++) {
        bool before = states[i - 1].count("FILE4.TST") != 0, after = states[i].count("FILE4.TST") != 0;
        made += !before && after;
        taken_away += before && !after;
    }
    EXPECT_GE(made, 3);
    EXPECT_GE(taken_away, 3);
    EXPECT_EQ(c.read("OFFICE"), users_office);
    EXPECT_EQ(c.read("FILE3.TST"), other_program);
    EXPECT_FALSE(asked_about_existing);
}

// Each pass finds FILE1.TST and deletes it with D Y, taking it for the copy
// it has just made: a FILE1.TST of the user's, which that copy left alone,
// is left alone by the delete too, pass after pass.
TEST_F(Tour, AUsersFileUnderANameTheTourDeletesStays) {
    const std::string users_file = "the user's first test\r\n";
    c.write("FILE1.TST", users_file);
    start("1");
    play(3 * PASS_1_TICKS);
    ASSERT_FALSE(s.ended());
    EXPECT_GE(found_office, 3) << "every pass comes to the search for office";
    ASSERT_EQ(contents(c).count("FILE1.TST"), 1u) << "the tour deleted the user's FILE1.TST";
    EXPECT_EQ(c.read("FILE1.TST"), users_file);
    for (const Files& state : states) EXPECT_EQ(state.count("FILE1.TST"), 1u) << "FILE1.TST was gone for a while";
}

// q stops the tour where it stands, also in the middle of a prompt that it
// is typing into: no key of its own follows, so the prompt is neither
// completed nor answered, and the screen stays as the tour left it.
TEST_F(Tour, QLeavesTheScreenAsTheTourLeftIt) {
    start("1");
    for (uint32_t t = 0; t < PASS_1_TICKS && s.row(0).substr(0, 20) != "Put Block to File : "; t += STEP_TICKS) {
        s.run_ticks(STEP_TICKS);
    }
    ASSERT_EQ(s.row(0).substr(0, 20), "Put Block to File : ");
    s.type("q");
    s.run_ticks(STEP_TICKS);
    std::vector<std::string> stopped = screen();
    s.run_ticks(PASS_1_TICKS);
    EXPECT_EQ(screen(), stopped);
    EXPECT_FALSE(s.ended());
    EXPECT_EQ(contents(c), disk) << "the put was not completed";
    // The prompt is the user's now: F5 cancels it, Q leaves the viewer and kz.
    s.key(harness::Key::F5);
    s.keys("qq");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(contents(c), disk);
}

}  // namespace
