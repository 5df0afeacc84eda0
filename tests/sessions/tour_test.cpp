// The demonstration tour on a copy of the demo disks (data/demo as drive C,
// data/demo-b as drive B), played through the browser and the viewer in
// virtual time for three whole passes of each sequence: what the tour does
// on the way, the files after each pass, and q.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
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

// The folder's files by their DOS names: the tour's files have lower-case
// host names, as every file kz makes.
Files contents(const harness::TempFolder& folder) {
    Files files;
    for (const auto& e : fs::directory_iterator(folder.path())) {
        std::string name = e.path().filename().string();
        std::string dos_name = name;
        for (char& ch : dos_name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        files[dos_name] = folder.read(name);
    }
    return files;
}

// Another program writes the file over, under whatever host name it has.
void write_over(const harness::TempFolder& folder, const std::string& name, const std::string& bytes) {
    folder.write(fs::path(folder.found(name)).filename().string(), bytes);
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
            for (int row : {0, 24}) {
                told_not_deleted |= s.row(row).find("Could Not Delete File") != std::string::npos ||
                                    s.row(row).find("File Changed Since Directory Was Read") != std::string::npos;
            }
            Files now = contents(c);
            if (now != states.back()) states.push_back(now);
            if (s.row(24) == browser_lines::KEYS_LINE && now.count("OFFICE") == 0) {
                for (int row = 3; row <= 23; row++) listed_gone |= s.row(row).compare(0, 11, "     OFFICE") == 0;
            }
        }
    }
    // Three passes of script 1 on the demo disk, each changing drive C
    // exactly as the first did.
    void expect_script_1_passes();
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
    bool told_not_deleted = false;  // a message said that a delete did nothing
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
void Tour::expect_script_1_passes() {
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

TEST_F(Tour, Script1PlaysEveryPassOnTheDiskAsTheFirstFoundIt) { expect_script_1_passes(); }

// Where the machine tells no version (the real PC), the entries' size, date
// and time tell the tour's own files: its D Y and the end of each pass take
// them away all the same.
TEST_F(Tour, Script1TellsItsOwnFilesWithoutVersions) {
    s.pc().tell_no_versions();
    expect_script_1_passes();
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
    write_over(c, "FILE3.TST", file3 + "and the user's line\n");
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
    write_over(c, "FILE3.TST", other_program);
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

// How another program puts its own file in the place of one the tour made
// (FILE1.TST, which the tour's D Y is for, or FILE3.TST, which is taken
// away between passes) after the tour's copy made it.
enum class Replacement {
    OTHER_SIZE,          // written anew, longer
    SAME_SIZE_EARLIER,   // as many bytes, with the day before's date
    SAME_SIZE_AND_TIME,  // as many bytes under the same date and time, a new file renamed over it
};

struct ReplacedCase {
    const char* name;
    const char* replaced;  // the tour's file
    Replacement replacement;
    const char* replaced_when;  // the file whose appearing is the moment: the replaced one, or FILE4.TST
                                // (just before the D Y)
    bool versions_told;         // false: the real PC's rule, size, date and time alone tell
};

void PrintTo(const ReplacedCase& run, std::ostream* out) { *out << run.name; }

class TourFileReplaced : public Tour, public ::testing::WithParamInterface<ReplacedCase> {};

// The tour's D Y of FILE1.TST, and the taking away between passes, meet
// another program's file in place of the tour's: it stays, pass after pass,
// without a message that would take the script's keys, and the tour goes on
// making and taking away its own files. Where the machine tells no version
// (the real PC) the entry's size, date and time tell; where all three are
// alike, only a version can.
TEST_P(TourFileReplaced, TheOtherProgramsFileStaysAndTheTourGoesOn) {
    const ReplacedCase& run = GetParam();
    if (!run.versions_told) s.pc().tell_no_versions();
    start("1");
    for (uint32_t t = 0; t < PASS_1_TICKS && contents(c).count(run.replaced_when) == 0; t += STEP_TICKS) {
        play(STEP_TICKS);
    }
    ASSERT_EQ(contents(c).count(run.replaced_when), 1u);
    // The tour's file under its host name, which kz gave in lower case.
    const std::string host_name = fs::path(c.found(run.replaced)).filename().string();
    const std::string tours = c.read(host_name);
    std::string other(tours.size(), 'o');
    auto tour_time = fs::last_write_time(c.file(host_name));
    switch (run.replacement) {
        case Replacement::OTHER_SIZE:
            other = "another program's much longer text\r\n" + tours;
            c.write(host_name, other);
            break;
        case Replacement::SAME_SIZE_EARLIER:
            c.write(host_name, other);
            fs::last_write_time(c.file(host_name), tour_time - std::chrono::hours(24));
            break;
        case Replacement::SAME_SIZE_AND_TIME:
            c.write("OTHER.TMP", other);
            fs::last_write_time(c.file("OTHER.TMP"), tour_time);
            fs::rename(c.file("OTHER.TMP"), c.file(host_name));
            break;
    }
    size_t replaced_at = states.size();
    play(3 * PASS_1_TICKS);
    ASSERT_FALSE(s.ended());
    EXPECT_GE(found_office, 3) << "every pass comes to the search for office";
    EXPECT_EQ(c.read(run.replaced), other);
    for (size_t i = replaced_at; i < states.size(); i++) {
        ASSERT_EQ(states[i].count(run.replaced), 1u)
            << "the other program's " << run.replaced << " was deleted";
    }
    int made = 0, taken_away = 0;  // the tour's FILE4.TST, pass after pass
    for (size_t i = replaced_at; i < states.size(); i++) {
        bool before = states[i - 1].count("FILE4.TST") != 0, after = states[i].count("FILE4.TST") != 0;
        made += !before && after;
        taken_away += before && !after;
    }
    EXPECT_GE(made, 2);
    EXPECT_GE(taken_away, 3);
    EXPECT_FALSE(told_not_deleted) << "the D Y of a file not the tour's says nothing";
    EXPECT_FALSE(asked_about_existing);
}

INSTANTIATE_TEST_SUITE_P(Cases, TourFileReplaced,
                         ::testing::Values(ReplacedCase{"OtherSizeAfterTheCopy", "FILE1.TST",
                                                        Replacement::OTHER_SIZE, "FILE1.TST", true},
                                           ReplacedCase{"OtherSizeBeforeTheDeleteNoVersions", "FILE1.TST",
                                                        Replacement::OTHER_SIZE, "FILE4.TST", false},
                                           ReplacedCase{"EarlierDateAfterTheCopyNoVersions", "FILE1.TST",
                                                        Replacement::SAME_SIZE_EARLIER, "FILE1.TST", false},
                                           ReplacedCase{"EarlierDateBeforeTheDelete", "FILE1.TST",
                                                        Replacement::SAME_SIZE_EARLIER, "FILE4.TST", true},
                                           ReplacedCase{"SameEntryBeforeTheDelete", "FILE1.TST",
                                                        Replacement::SAME_SIZE_AND_TIME, "FILE4.TST", true},
                                           ReplacedCase{"KeptFileEarlierDateNoVersions", "FILE3.TST",
                                                        Replacement::SAME_SIZE_EARLIER, "FILE4.TST", false},
                                           ReplacedCase{"KeptFileOtherSizeNoVersions", "FILE3.TST",
                                                        Replacement::OTHER_SIZE, "FILE3.TST", false}),
                         [](const ::testing::TestParamInfo<ReplacedCase>& info) {
                             return std::string(info.param.name);
                         });

// On a disk of the user's own files under the names the tour finds, copies
// and deletes (its scripts then go other ways than on the demo disk), each
// sequence plays pass after pass, and every file of the user's stays as it
// was at every moment.
TEST_F(Tour, EverySequenceLeavesADiskOfTheUsersFilesAsItWas) {
    for (const char* kzdemo : {"1", "yes"}) {
        SCOPED_TRACE(std::string("KZDEMO=") + kzdemo);
        harness::TempFolder users;
        Files own = {{"LETTER.TXT", "the user's letter, with office in it\r\n"},
                     {"OFFICE", "the user's office\r\n"},
                     {"FILE1.TST", "the user's first test\r\n"},
                     {"FILE2.TST", "the user's second test\r\n"},
                     {"FILE4.TST", "the user's fourth test\r\n"},
                     {"AAA.TXT", "first in the list\r\n"}};
        for (const auto& [name, bytes] : own) users.write(name, bytes);
        Session session;
        session.map_drive('C', users.path());
        session.pc().set_environment("KZDEMO", kzdemo);
        session.start();
        for (uint32_t t = 0; t < 3 * PASS_2_3_TICKS && !session.ended(); t += STEP_TICKS) {
            session.run_ticks(STEP_TICKS);
            Files now = contents(users);
            for (const auto& [name, bytes] : own) {
                ASSERT_EQ(now.count(name), 1u) << name << " was deleted or renamed";
                ASSERT_EQ(now[name], bytes) << name << " was changed";
            }
        }
        EXPECT_FALSE(session.ended());
    }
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
