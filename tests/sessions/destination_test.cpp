// What stands under a destination's name, and the room on its disk, are
// known before Copy, the viewer's put, Rename or Delete touch it: entries
// that are no ordinary file the user can see and change are never written,
// cut, renamed or deleted; a write that cannot fit is refused before
// anything is cut; a name that leads outside the drive's folder is never
// written through; and Ctrl-Break's key word is no key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/files.h"
#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/viewer_lines.h"

using harness::Key;
using harness::Rows;
using harness::Session;
using browser_lines::COMMAND_LINE;
using browser_lines::message;
using harness::DESTINATION_QUESTION;

namespace {

const char NO_ROOM[] = "Not Enough Room on Disk for File";
const char NOT_CREATED[] = "Could not Create File";
const char UNSEEN[] = "Destination is a Hidden or System File";
const char SAME_DRIVE_FOLDER[] = "Another Folder of the Same Drive Cannot be Written";

std::vector<std::string> names_in(const harness::TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

uint64_t bytes_in(const harness::TempFolder& folder) {
    uint64_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

void start_on(Session& s, const harness::TempFolder& c) {
    s.map_drive('C', c.path());
    s.set_default_drive('C');
    s.start();
}

// Puts the bar on the file with F.
void select(Session& s, const std::string& name) { s.keys("f" + name + "\r"); }

std::string pattern(size_t bytes, char first) {
    std::string text;
    for (size_t i = 0; i < bytes; i++) text += static_cast<char>(first + i % 26);
    return text;
}

// Room: the drive's quota leaves `free` bytes (clusters of one byte).

struct RoomCase {
    const char* destination;
    const char* answer;  // at the question, or "" for a new file
    int64_t free_offset;  // free bytes against exactly what is needed
};

void PrintTo(const RoomCase& c, std::ostream* out) {
    *out << c.destination << c.answer << (c.free_offset >= 0 ? "+" : "") << c.free_offset;
}

class CopyRoom : public ::testing::TestWithParam<RoomCase> {};

// BIG.TXT holds 3,000 bytes; OLD.TXT 190, its text 189 bytes and a mark.
// A new file needs 3,000, a replaced one 3,000 too (written beside the old
// one, which stays until the new one is whole), an appended one 189 + 3,000
// less its 190. A Replace with room for the new file alone, the old one's
// 190 given back, is refused as unsafe rather than written in place.
TEST_P(CopyRoom, FitsAtExactlyTheFreeSpaceAndTouchesNothingWithOneByteLess) {
    const RoomCase& c = GetParam();
    harness::TempFolder folder;
    const std::string source = pattern(3000, 'a');
    const std::string old = pattern(189, 'A') + "\x1a";
    folder.write("BIG.TXT", source);
    folder.write("OLD.TXT", old);
    std::string answer = c.answer;
    int64_t needed = answer.empty() || answer == "r" ? 3000 : 189 + 3000 - 190;
    Session s;
    s.pc().set_drive_quota('C', bytes_in(folder) + static_cast<uint64_t>(needed + c.free_offset));
    start_on(s, folder);
    s.keys("c");
    s.keys(std::string(c.destination) + "\r");
    if (!answer.empty()) {
        ASSERT_EQ(s.row(0), DESTINATION_QUESTION);
        s.keys(answer);
    }
    bool fits = c.free_offset >= 0;
    std::string expected_old = answer == "r" ? source : answer == "a" ? old.substr(0, 189) + source : old;
    if (fits) {
        EXPECT_EQ(s.row(0), COMMAND_LINE) << s.row(24);
        EXPECT_EQ(folder.read(c.destination), answer.empty() ? source : expected_old);
    } else {
        bool fits_alone = answer == "r" && c.free_offset >= -190;
        EXPECT_EQ(s.row(24), message(fits_alone ? kz::NO_SAFE_REPLACE : NO_ROOM));
        s.key(Key::Esc);
        EXPECT_EQ(s.row(0), COMMAND_LINE);
        EXPECT_EQ(folder.read("OLD.TXT"), old);
        EXPECT_FALSE(folder.exists("NEW.TXT"));
    }
    EXPECT_EQ(folder.read("BIG.TXT"), source);
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyRoom,
                         ::testing::Values(RoomCase{"NEW.TXT", "", 0}, RoomCase{"NEW.TXT", "", -1},
                                           RoomCase{"NEW.TXT", "", 1}, RoomCase{"OLD.TXT", "r", 0},
                                           RoomCase{"OLD.TXT", "r", -1}, RoomCase{"OLD.TXT", "r", 1},
                                           RoomCase{"OLD.TXT", "r", -190}, RoomCase{"OLD.TXT", "r", -191},
                                           RoomCase{"OLD.TXT", "a", 0}, RoomCase{"OLD.TXT", "a", -1},
                                           RoomCase{"OLD.TXT", "a", 1}));

TEST(PutRoom, FitsAtExactlyTheFreeSpaceAndTouchesNothingWithOneByteLess) {
    const std::string text = viewer_lines::numbered(40);
    const std::string block = text.substr(0, text.find('\n') + 1) + "\x1a";
    for (int64_t offset : {0, -1}) {
        SCOPED_TRACE(offset);
        harness::TempFolder folder;
        folder.write("T.TXT", text);
        Session s;
        s.pc().set_drive_quota('C', bytes_in(folder) + block.size() + offset);
        start_on(s, folder);
        select(s, "T.TXT");
        s.keys("v");
        s.key(Key::F3);
        s.keys("p");
        s.keys("NEW.TXT\r");
        if (offset == 0) {
            EXPECT_EQ(folder.read("NEW.TXT"), block);
        } else {
            EXPECT_EQ(s.row(24), message(NO_ROOM));
            EXPECT_FALSE(folder.exists("NEW.TXT"));
        }
    }
}

// Entries that are no ordinary, visible, writable file.

class Entries : public ::testing::Test {
protected:
    void SetUp() override {
        c.write("LETTER.TXT", "Dear Sir,\r\n");
        for (const char* name : {"H.TXT", "S.TXT", "RO.TXT"}) c.write(name, std::string("kept ") + name);
        chmod(c.file("RO.TXT").c_str(), 0444);
        std::filesystem::create_directory(c.file("SUB"));
        s.map_drive('C', c.path());
        s.pc().mark_attributes('C', "H.TXT", machine::ATTRIBUTE_HIDDEN);
        s.pc().mark_attributes('C', "S.TXT", machine::ATTRIBUTE_SYSTEM);
        s.pc().set_volume_label('C', "MYDISK");
        before = names_in(c);
        s.set_default_drive('C');
        s.start();
    }

    void expect_unchanged() {
        EXPECT_EQ(names_in(c), before);
        for (const char* name : {"H.TXT", "S.TXT", "RO.TXT"}) EXPECT_EQ(c.read(name), std::string("kept ") + name);
        EXPECT_TRUE(std::filesystem::is_directory(c.file("SUB")));
    }

    struct Refusal {
        const char* name;
        const char* shown;
    };
    const std::vector<Refusal> refusals = {
        {"H.TXT", UNSEEN}, {"S.TXT", UNSEEN}, {"RO.TXT", NOT_CREATED}, {"SUB", SAME_DRIVE_FOLDER}, {"MYDISK", NOT_CREATED}};

    harness::TempFolder c;
    Session s;
    std::vector<std::string> before;
};

TEST_F(Entries, CopyAndPutNeverWriteThem) {
    select(s, "LETTER.TXT");
    for (const Refusal& r : refusals) {
        if (r.shown == SAME_DRIVE_FOLDER) continue;  // Copy takes the file into it
        SCOPED_TRACE(r.name);
        s.keys("c");
        s.keys(std::string(r.name) + "\r");
        EXPECT_EQ(s.row(24), message(r.shown)) << "refused without a question";
        s.key(Key::Esc);
        EXPECT_EQ(s.row(0), COMMAND_LINE);
    }
    s.keys("v");
    s.key(Key::F3);
    for (const Refusal& r : refusals) {
        if (r.shown == SAME_DRIVE_FOLDER) continue;  // the put takes the block into it
        SCOPED_TRACE(r.name);
        s.keys("p");
        s.keys(std::string(r.name) + "\r");
        EXPECT_EQ(s.row(24), message(r.shown));
        s.key(Key::Esc);
    }
    expect_unchanged();
}

TEST_F(Entries, RenameNeverGivesTheirNamesAndReadOnlyStays) {
    select(s, "LETTER.TXT");
    for (const Refusal& r : refusals) {
        if (std::string(r.name) == "RO.TXT") continue;
        SCOPED_TRACE(r.name);
        s.keys("n");
        s.keys(std::string(r.name) + "\r");
        EXPECT_EQ(s.row(24), message("Could not Rename File"));
        s.key(Key::Esc);
    }
    EXPECT_TRUE(c.exists("LETTER.TXT"));
    select(s, "RO.TXT");
    s.keys("n");
    s.keys("FREE.TXT\r");
    EXPECT_EQ(s.row(24), message("Could not Rename File"));
    s.key(Key::Esc);
    s.keys("dy");
    EXPECT_EQ(s.row(24), message("Could Not Delete File"));
    s.key(Key::Esc);
    expect_unchanged();
}

// A symbolic link whose target lies outside the drive's folder is read
// through, never written through.
TEST(LinkOutside, IsNeverWrittenThroughButReads) {
    harness::TempFolder c, outside;
    outside.write("target.txt", "outside\r\n");
    c.write("LETTER.TXT", "Dear Sir,\r\n");
    c.write("OTHER.TXT", "other\r\n");
    std::filesystem::create_symlink(outside.file("target.txt"), c.file("README.TXT"));
    std::filesystem::create_symlink(c.file("OTHER.TXT"), c.file("INSIDE.TXT"));
    Session s;
    start_on(s, c);
    select(s, "LETTER.TXT");
    s.keys("c");
    s.keys("README.TXT\r");
    EXPECT_EQ(s.row(24), message(NOT_CREATED));
    s.key(Key::Esc);
    s.keys("c");
    s.keys("INSIDE.TXT\r");
    EXPECT_EQ(s.row(0), DESTINATION_QUESTION) << "a link inside the folder is an ordinary file";
    s.keys("q");
    select(s, "README.TXT");
    s.keys("dy");
    EXPECT_EQ(s.row(24), message("Could Not Delete File"));
    s.key(Key::Esc);
    s.keys("v");
    EXPECT_EQ(s.row(1), "outside");
    s.keys("q");
    select(s, "LETTER.TXT");
    s.keys("v");
    s.key(Key::F3);
    s.keys("p");
    s.keys("README.TXT\r");
    EXPECT_EQ(s.row(24), message(NOT_CREATED));
    EXPECT_EQ(outside.read("target.txt"), "outside\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(c.file("README.TXT")));
}

// Ctrl-Break leaves the key word 0000h: the key after it acts as itself
// in the list, the viewer and a prompt, where it once was taken for the
// scan code of F5, Up, Down or F3.
TEST(CtrlBreak, TheNextKeyActsAsItself) {
    harness::TempFolder c;
    c.write("LETTER.TXT", viewer_lines::numbered(60));
    c.write("OTHER.TXT", "other\r\n");
    struct Place {
        const char* name;
        const char* keys;  // from the list to the place
    };
    for (Place place : {Place{"list", ""}, Place{"viewer", "v"}, Place{"prompt", "c"}}) {
        for (const char* key : {"?", "H", "P", "=", "h", "p"}) {
            SCOPED_TRACE(std::string(place.name) + " " + key);
            Session plain, broken;
            for (Session* s : {&plain, &broken}) {
                start_on(*s, c);
                s->keys(place.keys);
                if (s == &broken) s->push_word(0x0000);
                s->keys(key);
            }
            EXPECT_EQ(broken.rows(0, 24), plain.rows(0, 24));
            EXPECT_EQ(broken.cursor_row(), plain.cursor_row());
        }
    }
}

// A replaced file is written beside itself under a scratch name and takes
// the old one's place only once whole, and only while the old one is still
// the file the question was asked about; a copy whose source fails while it
// is read leaves no partial file and no changed one.

const char WRITE_FAILED[] = "Error in Writing File";
const char READ_FAILED[] = "Error in Reading File";
const char DESTINATION_CHANGED[] = "Destination Changed Since it was Asked About - Not Replaced";

class SafeReplace : public ::testing::Test {
protected:
    void SetUp() override {
        c.write("BIG.TXT", big);
        c.write("OLD.TXT", old);
        s.map_drive('C', c.path());
    }
    // Copies BIG.TXT to the destination, answering the question when asked.
    void copy_big(const std::string& destination, const std::string& answer) {
        start_on(s, c);
        select(s, "BIG.TXT");
        s.keys("c");
        s.keys(destination + "\r");
        if (answer.empty()) return;
        ASSERT_EQ(s.row(0), DESTINATION_QUESTION);
        s.keys(answer);
    }
    // Every host name in the folder that is one of the scratch files'.
    std::vector<std::string> scratch_files() {
        std::vector<std::string> found;
        for (const std::string& name : names_in(c))
            if (name.rfind("#$&", 0) == 0) found.push_back(name);
        return found;
    }

    const std::string big = pattern(300000, 'a');
    const std::string old = pattern(50000, 'A');
    harness::TempFolder c;
    Session s;
};

// As on DOSBox's mounted host folder, function 36h tells a stand-in, and
// the host's disk is full before the new file is.
TEST_F(SafeReplace, AReplaceThatFailsOnAFullDiskKeepsTheOldFile) {
    s.pc().set_drive_quota('C', bytes_in(c) + 100000);
    s.pc().report_stand_in_space('C');
    copy_big("OLD.TXT", "r");
    EXPECT_EQ(s.row(24), message(WRITE_FAILED));
    EXPECT_TRUE(c.read("OLD.TXT") == old) << "OLD.TXT changed";
    EXPECT_EQ(scratch_files(), std::vector<std::string>{});
}

// Written beside it only while it is still the file asked about; on a disk
// with room for the new file alone never written at all.
TEST_F(SafeReplace, ADestinationChangedWhileTheQuestionWaitsIsNotReplaced) {
    const std::string changed(old.size(), 'X');
    for (bool room_for_both : {true, false}) {
        SCOPED_TRACE(room_for_both ? "beside" : "in place");
        c.write("OLD.TXT", old);
        Session s;
        s.pc().set_drive_quota('C', bytes_in(c) + (room_for_both ? big.size() : big.size() - old.size()));
        start_on(s, c);
        select(s, "BIG.TXT");
        s.keys("c");
        s.keys("OLD.TXT\r");
        ASSERT_EQ(s.row(0), DESTINATION_QUESTION);
        c.write("OLD.TXT", changed);
        s.keys("r");
        EXPECT_EQ(s.row(24), message(room_for_both ? DESTINATION_CHANGED : kz::NO_SAFE_REPLACE));
        EXPECT_TRUE(c.read("OLD.TXT") == changed) << "the other program's file changed";
        EXPECT_EQ(scratch_files(), std::vector<std::string>{});
    }
}

// The user's own files of the scratch files' pattern are never written;
// the replaced file keeps its host name (a long one, listed under a
// generated name) and its permissions.
TEST_F(SafeReplace, AReplacedFileKeepsItsHostNameAndTheUsersFilesStay) {
    c.write("#$&0000.TM", "the user's");
    c.write("long name.text", old);
    chmod(c.file("long name.text").c_str(), 0640);
    copy_big("LONGNA~1.TEX", "r");
    EXPECT_EQ(s.row(0), COMMAND_LINE) << s.row(24);
    EXPECT_TRUE(c.read("long name.text") == big);
    struct stat st {};
    stat(c.file("long name.text").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(c.read("#$&0000.TM"), "the user's");
    EXPECT_EQ(names_in(c), (std::vector<std::string>{"#$&0000.TM", "BIG.TXT", "OLD.TXT", "long name.text"}));
}

// With every name of the scratch files' family taken by the user's own
// files, no scratch file can be made: the Replace is refused, as on a disk
// without room for both, and the old file and the user's files stay.
TEST_F(SafeReplace, EveryScratchNameTakenRefusesTheReplaceAndLeavesTheUsersFiles) {
    std::vector<std::string> users;
    for (char digit = '0'; digit <= '9'; digit++) users.push_back(std::string("#$&000") + digit + ".TM");
    for (const std::string& name : users) c.write(name, "the user's " + name);
    copy_big("OLD.TXT", "r");
    EXPECT_EQ(s.row(24), message(kz::NO_SAFE_REPLACE));
    s.key(Key::Esc);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_TRUE(c.read("OLD.TXT") == old);
    for (const std::string& name : users) EXPECT_EQ(c.read(name), "the user's " + name);
    EXPECT_EQ(scratch_files(), users);
}

// The tail after the mark is longer than what is appended: the file is
// written beside itself, the old text before the mark first, so that it
// ends where the appended bytes end in every home (DOSBox's FAT driver
// cannot cut a file).
TEST_F(SafeReplace, AnAppendShorterThanTheTailAfterTheMarkEndsWhereItsBytesEnd) {
    c.write("LETTER.TXT", "Dear Sir,\r\n");
    c.write("TAIL.TXT", "HEAD\x1a" + std::string(100, 't'));
    start_on(s, c);
    select(s, "LETTER.TXT");
    s.keys("c");
    s.keys("TAIL.TXT\r");
    s.keys("a");
    EXPECT_EQ(s.row(24), "F1 First File  F2 Last File  F5 Quit") << "no message";
    EXPECT_EQ(c.read("TAIL.TXT"), "HEADDear Sir,\r\n");
    EXPECT_EQ(scratch_files(), std::vector<std::string>{});
}

struct CutSourceCase {
    const char* destination;
    const char* answer;  // "" for a new file
    const char* after_mark;  // OLD.TXT ends in 1Ah and these bytes; null for no mark
};

void PrintTo(const CutSourceCase& c, std::ostream* out) {
    *out << c.destination << c.answer << (c.after_mark != nullptr ? " marked" : "");
}

class CutSource : public SafeReplace, public ::testing::WithParamInterface<CutSourceCase> {};

TEST_P(CutSource, ASourceCutWhileItIsReadLeavesNoPartOfIt) {
    const CutSourceCase& p = GetParam();
    const std::string before = p.after_mark != nullptr ? old + "\x1a" + p.after_mark : old;
    c.write("OLD.TXT", before);
    s.pc().cut_file_while_read('C', "BIG.TXT", 1000);
    copy_big(p.destination, p.answer);
    EXPECT_EQ(s.row(24), message(READ_FAILED));
    EXPECT_FALSE(c.exists("NEW.TXT"));
    EXPECT_TRUE(c.read("OLD.TXT") == before) << "OLD.TXT changed";
    EXPECT_EQ(scratch_files(), std::vector<std::string>{});
}

// An append that would write over the mark, and the tail after it, keeps
// them until it is whole.
INSTANTIATE_TEST_SUITE_P(Cases, CutSource,
                         ::testing::Values(CutSourceCase{"NEW.TXT", "", nullptr}, CutSourceCase{"OLD.TXT", "r", nullptr},
                                           CutSourceCase{"OLD.TXT", "a", nullptr},
                                           CutSourceCase{"OLD.TXT", "a", ""},
                                           CutSourceCase{"OLD.TXT", "a", "the tail after the mark"}));

}  // namespace
