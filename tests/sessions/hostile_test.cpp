// A hostile user's attacks on the stopped and failing copies, the put into
// other folders, the tags kept through a re-read, and listings reused while
// a folder's stamp stays: each test states what must hold, and fails where
// it does not.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/folder_files.h"

using harness::Key;
using harness::Session;
using sessions::files_below;
using browser_lines::KEYS_LINE;

namespace {

namespace fs = std::filesystem;

const std::string BIG(3 << 20, 'y');
const std::string OLD = std::string("old text\x1a") + "tail after the mark";


void start_on(Session& s, const harness::TempFolder& c, const harness::TempFolder& b) {
    s.map_drive('C', c.path());
    s.map_drive('B', b.path());
    s.set_default_drive('C');
    s.start();
}

constexpr int64_t NO_QUOTA = INT64_MIN;

// How the append is started, stopped or made to fail.
struct AppendAttack {
    const char* name;
    bool tagged;       // a group of one, or the selected file alone
    int64_t quota;     // B's quota past the appended file's size (NO_QUOTA: none)
    bool stand_in;     // B reports a stand-in's room, whatever its quota
    Key stop;          // F5 or Esc typed after the answer; Key::F1 for none
};

void PrintTo(const AppendAttack& a, std::ostream* out) { *out << a.name; }

class AppendAttacks : public ::testing::TestWithParam<AppendAttack> {};

// Whatever stops or fails the append, B:OLD.TXT holds its old bytes, mark
// and tail too, and no scratch file is left beside it.
TEST_P(AppendAttacks, TheOldFileComesBackWhole) {
    const AppendAttack& a = GetParam();
    harness::TempFolder c, b;
    c.write("AA.DAT", BIG);
    b.write("OLD.TXT", OLD);
    Session s;
    s.map_drive('C', c.path());
    s.map_drive('B', b.path());
    if (a.quota != NO_QUOTA)
        s.pc().set_drive_quota('B', static_cast<uint64_t>(static_cast<int64_t>(OLD.find('\x1a') + BIG.size()) + a.quota));
    if (a.stand_in) s.pc().report_stand_in_space('B');
    s.set_default_drive('C');
    s.start();
    if (a.tagged) {
        s.keys(" ");
        s.keys("cB:OLD.TXT\r");
        s.type("ya");
    } else {
        s.keys("cB:OLD.TXT\r");
        s.type("a");
    }
    if (a.stop != Key::F1) s.press(a.stop);
    s.run();
    std::string shown = s.row(24);
    for (int i = 0; i < 3 && !s.ended(); i++) s.key(Key::Esc);
    EXPECT_TRUE(b.read("OLD.TXT") == OLD) << "shown: " << shown << "; " << b.read("OLD.TXT").size() << " bytes";
    EXPECT_EQ(files_below(b).size(), 1u) << "no scratch file is left; shown: " << shown;
    EXPECT_EQ(c.read("AA.DAT"), BIG);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AppendAttacks,
    ::testing::Values(
        // room for the appended file alone: written in place
        AppendAttack{"AloneInPlaceF5", false, 20, false, Key::F5},
        AppendAttack{"AloneInPlaceEsc", false, 20, false, Key::Esc},
        AppendAttack{"TaggedInPlaceEsc", true, 20, false, Key::Esc},
        // room for both: written beside
        AppendAttack{"AloneBesideF5", false, NO_QUOTA, false, Key::F5},
        AppendAttack{"TaggedBesideEsc", true, NO_QUOTA, false, Key::Esc},
        // the disk tells more room than it has: the write fails
        AppendAttack{"FullDiskBeside", false, -1000, true, Key::F1},
        AppendAttack{"TaggedFullDiskBeside", true, -1000, true, Key::F1},
        // in place, a byte short of the room needed: the write fails at the end
        AppendAttack{"FullDiskInPlaceShortByOne", false, -1, false, Key::F1},
        AppendAttack{"FullDiskInPlaceShortByAHundred", false, -100, false, Key::F1},
        AppendAttack{"TaggedFullDiskInPlaceShortByOne", true, -1, false, Key::F1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Another program cuts the source while an append runs: in place, the old
// file's mark and tail were written over and must come back; beside, the
// scratch file must go.
struct CutWhileAppending {
    const char* name;
    int64_t quota;  // past the appended file's size
};

class SourceCutMeanwhile : public ::testing::TestWithParam<CutWhileAppending> {};

TEST_P(SourceCutMeanwhile, TheOldFileComesBackWhole) {
    harness::TempFolder c, b;
    c.write("AA.DAT", BIG);
    b.write("OLD.TXT", OLD);
    Session s;
    s.map_drive('C', c.path());
    s.map_drive('B', b.path());
    s.pc().set_drive_quota('B', static_cast<uint64_t>(static_cast<int64_t>(OLD.find('\x1a') + BIG.size()) +
                                                      GetParam().quota));
    s.pc().cut_file_while_read('C', "AA.DAT", 1 << 20);
    s.set_default_drive('C');
    s.start();
    s.keys("cB:OLD.TXT\r");
    s.keys("a");
    std::string shown = s.row(24);
    for (int i = 0; i < 3 && !s.ended(); i++) s.key(Key::Esc);
    EXPECT_TRUE(b.read("OLD.TXT") == OLD) << "shown: " << shown << "; " << b.read("OLD.TXT").size() << " bytes";
    EXPECT_EQ(files_below(b).size(), 1u) << "no scratch file is left; shown: " << shown;
}

INSTANTIATE_TEST_SUITE_P(Ways, SourceCutMeanwhile,
                         ::testing::Values(CutWhileAppending{"InPlace", 20},
                                           CutWhileAppending{"Beside", 1 << 22}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

const std::string EOT = "\x1a";

std::string numbered(int count) {
    std::string text;
    for (int i = 0; i < count; i++) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

// C holds SUB (with T.TXT, a read-only RO.TXT and a folder DIR.TXT) and
// T.TXT; a PARENT folder holds C's folder, with a file of its own, so that
// a name that climbs above the drive's root would reach it.
class PutAttacks : public ::testing::Test {
protected:
    void SetUp() override {
        root = parent.path() + "/c";
        fs::create_directories(root + "/SUB/DIR.TXT");
        fs::create_directories(root + "/SUB/DEEP");
        write("T.TXT", numbered(5));
        write("SUB/T.TXT", "sub's own\r\n");
        write("SUB/RO.TXT", "read only\r\n");
        chmod((root + "/SUB/RO.TXT").c_str(), 0444);
        parent.write("OUTSIDE.TXT", "outside the drive\r\n");
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    }
    // The file of the name, or of the one entry that spells it in another
    // case (kz gives the files it makes lower-case names).
    std::string read(const std::string& name) {
        fs::path path = fs::path(root) / name;
        if (!fs::exists(path) && fs::is_directory(path.parent_path())) {
            for (const auto& e : fs::directory_iterator(path.parent_path()))
                if (strcasecmp(e.path().filename().c_str(), path.filename().c_str()) == 0) path = e.path();
        }
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Views the file from the folder (the root when folder is empty), marks
    // its first line and puts it to the destination typed.
    void view_and_put(const std::string& folder, const std::string& viewed, const std::string& destination) {
        s.map_drive('C', root);
        s.start();
        if (!folder.empty()) {
            s.keys("f" + folder + "\r");
            s.key(Key::Enter);
        }
        s.keys("f" + viewed + "\r");
        s.keys("v");
        s.key(Key::F3);
        s.keys("p");
        s.keys(destination + "\r");
    }
    // Every regular file below PARENT with its bytes.
    std::map<std::string, std::string> all_files() { return files_below(parent); }

    harness::TempFolder parent;
    std::string root;
    Session s;
};

// Names that climb out of the drive's root, or reach nothing: refused, and
// no file anywhere is made or changed.
TEST_F(PutAttacks, NamesAboveTheRootAreRefused) {
    for (const char* destination : {"..\\OUTSIDE.TXT", "..\\NEW.TXT", "\\..\\NEW.TXT", "SUB\\..\\..\\NEW.TXT",
                                    "..\\C\\NEW.TXT", "SUB\\NONE\\NEW.TXT", "\\SUB\\..\\..\\OUTSIDE.TXT"}) {
        SCOPED_TRACE(destination);
        Session fresh;
        auto before = all_files();
        s.~Session();
        new (&s) Session();
        view_and_put("", "T.TXT", destination);
        std::string shown = s.row(24);
        if (s.row(0) == harness::DESTINATION_QUESTION) s.keys("r");
        EXPECT_EQ(all_files(), before) << "shown: " << shown;
    }
}

// The viewed file under another path of its own drive is the viewed file.
TEST_F(PutAttacks, TheViewedFileUnderAnotherPathIsRefused) {
    for (const char* destination : {"\\SUB\\T.TXT", "..\\SUB\\T.TXT", "DEEP\\..\\T.TXT", ".\\T.TXT",
                                    "\\SUB\\DEEP\\..\\T.TXT", "C:\\SUB\\T.TXT", "c:..\\sub\\t.txt"}) {
        SCOPED_TRACE(destination);
        s.~Session();
        new (&s) Session();
        view_and_put("SUB", "T.TXT", destination);
        std::string shown = s.row(24);
        if (s.row(0) == harness::DESTINATION_QUESTION) s.keys("a");
        shown += " / " + s.row(24);
        EXPECT_EQ(read("SUB/T.TXT"), "sub's own\r\n") << "shown: " << shown;
    }
}

// A read-only file and a folder named like a file, in another folder: left
// as they are.
TEST_F(PutAttacks, AReadOnlyFileAndAFolderInAnotherFolderAreKept) {
    for (const char* answer : {"r", "a"}) {
        for (const char* destination : {"SUB\\RO.TXT", "\\SUB\\RO.TXT"}) {
            SCOPED_TRACE(std::string(destination) + " " + answer);
            s.~Session();
            new (&s) Session();
            view_and_put("", "T.TXT", destination);
            std::string shown = s.row(24);
            if (s.row(0) == harness::DESTINATION_QUESTION) s.keys(answer);
            shown += " / " + s.row(24);
            EXPECT_EQ(read("SUB/RO.TXT"), "read only\r\n") << "shown: " << shown;
        }
    }
    s.~Session();
    new (&s) Session();
    auto before = all_files();
    view_and_put("", "T.TXT", "SUB\\DIR.TXT");
    std::string shown = s.row(24);
    if (s.row(0) == harness::DESTINATION_QUESTION) s.keys("r");
    EXPECT_TRUE(fs::is_directory(root + "/SUB/DIR.TXT")) << shown;
    // into the folder DIR.TXT, as T.TXT, or refused: nothing else changes
    auto after = all_files();
    after.erase("c/SUB/DIR.TXT/t.txt");
    EXPECT_EQ(after, before) << shown;
    // A folder below named as the viewed file: a put into DEEP would name
    // DEEP\T.TXT, a folder.
    fs::create_directories(root + "/SUB/DEEP/T.TXT");
    s.~Session();
    new (&s) Session();
    before = all_files();
    view_and_put("", "T.TXT", "SUB\\DEEP");
    shown = s.row(24);
    if (s.row(0) == harness::DESTINATION_QUESTION) s.keys("r");
    EXPECT_TRUE(fs::is_directory(root + "/SUB/DEEP/T.TXT")) << shown;
    EXPECT_EQ(all_files(), before) << shown;
    EXPECT_NE(shown.find("Press ESC"), std::string::npos) << "a message says why: " << shown;
}

// After a put into another folder the browser's folder is the one it
// shows: a delete there deletes the file listed, never its namesake in the
// folder the put went to.
TEST_F(PutAttacks, TheBrowserActsOnItsOwnFolderAfterThePut) {
    write("SUB/OUT.TXT", "keep me\r\n");
    write("OUT.TXT", "delete me\r\n");
    view_and_put("", "T.TXT", "SUB\\NEW.TXT");
    EXPECT_EQ(read("SUB/NEW.TXT"), "line 0\r\n" + EOT) << s.row(24);
    s.keys("q");
    s.keys("fOUT.TXT\r");
    s.keys("d");
    s.keys("y");
    EXPECT_FALSE(fs::exists(root + "/OUT.TXT")) << s.row(24);
    EXPECT_EQ(read("SUB/OUT.TXT"), "keep me\r\n");
}

// A put into another folder on a full disk leaves nothing partial there.
TEST_F(PutAttacks, AFullDiskLeavesNothingInTheOtherFolder) {
    std::string big;
    for (int i = 0; i < 20000; i++) big += "line " + std::to_string(i) + "\r\n";
    write("BIG.TXT", big);
    write("SUB/OLD.TXT", std::string("old\x1a") + "tail");
    for (bool stand_in : {false, true}) {
        for (const char* answer : {"", "a", "r"}) {
            SCOPED_TRACE(std::string(answer) + (stand_in ? " stand-in room" : ""));
            s.~Session();
            new (&s) Session();
            s.map_drive('C', root);
            uint64_t used = 0;
            for (const auto& e : fs::recursive_directory_iterator(root))
                if (e.is_regular_file()) used += e.file_size();
            s.pc().set_drive_quota('C', used + 1000);
            if (stand_in) s.pc().report_stand_in_space('C');
            s.start();
            s.keys("fBIG.TXT\r");
            s.keys("v");
            s.key(Key::F3);
            s.key(Key::End);
            s.key(Key::F3);
            s.keys("p");
            s.keys(std::string(*answer ? "SUB\\OLD.TXT" : "SUB\\NEW.TXT") + "\r");
            if (*answer) s.keys(answer);
            std::string shown = s.row(24);
            EXPECT_FALSE(fs::exists(root + "/SUB/NEW.TXT") || fs::exists(root + "/SUB/new.txt")) << shown;
            EXPECT_EQ(read("SUB/OLD.TXT"), std::string("old\x1a") + "tail") << shown;
            size_t count = 0;
            for (const auto& e : fs::directory_iterator(root + "/SUB")) count += e.is_regular_file();
            EXPECT_EQ(count, 3u) << "no scratch file is left: " << shown;
        }
    }
}

}  // namespace

namespace {

// Tags on A to D; then another program deletes A, renames B to E (a file
// never tagged under that name) and puts a new D in D's place, before or
// after F7 reads the table again; then the group is deleted or copied.
class TagsThenOutside : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) c.write(name, std::string("old ") + name);
        start_on(s, c, b);
        s.keys("*");
        ASSERT_NE(s.row(24).find("Tagged = 4"), std::string::npos) << s.row(24);
        fs::remove(c.file("A.TXT"));
        fs::rename(c.file("B.TXT"), c.file("E.TXT"));
        c.write("D.new", "another program's D");
        fs::rename(c.file("D.new"), c.file("D.TXT"));
        if (GetParam()) {
            s.key(Key::F7);
            s.keys("NEWDIR\r");
            ASSERT_TRUE(fs::is_directory(c.file("NEWDIR"))) << s.row(24);
        }
    }
    harness::TempFolder c, b;
    Session s;
};

TEST_P(TagsThenOutside, ADeleteTakesOnlyTaggedNames) {
    s.keys("d");
    std::string asked = s.row(0);
    s.keys("y");
    std::string shown = s.row(24);
    for (int i = 0; i < 3 && s.row(24).find("ESC") != std::string::npos; i++) s.key(Key::Esc);
    EXPECT_EQ(c.read("E.TXT"), "old B.TXT") << "a file renamed from outside is not the tagged one; asked: " << asked
                                             << "; shown: " << shown;
    EXPECT_TRUE(fs::is_directory(c.file("NEWDIR")) || !GetParam()) << "the untagged folder stays";
    // Either the group goes as it stands now, or a surprise stops it whole.
    EXPECT_TRUE(!c.exists("C.TXT") || shown.find("Nothing Deleted") != std::string::npos)
        << "asked: " << asked << "; shown: " << shown;
    EXPECT_FALSE(s.ended()) << s.crash_reason();
}

TEST_P(TagsThenOutside, ACopyTakesOnlyTaggedNamesWhole) {
    s.keys("cB:\r");
    std::string asked = s.row(0);
    s.keys("y");
    std::string shown = s.row(24);
    for (int i = 0; i < 3 && s.row(24).find("ESC") != std::string::npos; i++) s.key(Key::Esc);
    auto copied = files_below(b);
    EXPECT_EQ(copied.count("e.txt") + copied.count("E.TXT"), 0u) << "asked: " << asked << "; shown: " << shown;
    for (const auto& [name, bytes] : copied) {
        SCOPED_TRACE(name);
        EXPECT_EQ(c.read(name), bytes) << "each copy is whole";
    }
    EXPECT_TRUE(c.exists("C.TXT"));
    EXPECT_FALSE(s.ended()) << s.crash_reason();
}

INSTANTIATE_TEST_SUITE_P(ReadAgain, TagsThenOutside, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AfterF7" : "Before"; });

// Five thousand files tagged at once, kept through F7's re-read, then
// deleted: every one, and nothing else.
TEST(ManyTags, FiveThousandTaggedKeptThroughARereadAndDeleted) {
    harness::TempFolder c, b;
    for (int i = 0; i < 5000; i++) {
        char name[16];
        snprintf(name, sizeof name, "F%04d.TXT", i);
        c.write(name, "x");
    }
    fs::create_directories(c.file("KEEP"));
    c.write("KEEP/IN.TXT", "in");
    Session s;
    start_on(s, c, b);
    s.keys("*");
    EXPECT_NE(s.row(24).find("Tagged = 5000  Bytes = 5000"), std::string::npos) << s.row(24);
    s.key(Key::F7);
    s.keys("NEWDIR\r");
    EXPECT_NE(s.row(24).find("Tagged = 5000  Bytes = 5000"), std::string::npos) << s.row(24);
    s.keys("d");
    s.keys("y");
    for (int i = 0; i < 3 && s.row(24).find("ESC") != std::string::npos; i++) s.key(Key::Esc);
    ASSERT_FALSE(s.ended()) << s.crash_reason();
    size_t left = 0;
    for (const auto& e : fs::directory_iterator(c.path())) left += e.is_regular_file();
    EXPECT_EQ(left, 0u) << s.row(24);
    EXPECT_EQ(c.read("KEEP/IN.TXT"), "in");
    EXPECT_TRUE(fs::is_directory(c.file("NEWDIR")));
}

}  // namespace

namespace {

// Another program changes a folder whose listing kz read when its entries
// had stood a while (so the listing is kept), on the disk's file system and
// on tmpfs: every command after acts on the folder as it is now.
class StaleListing : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (*GetParam() != '\0') {
            if (!fs::is_directory(GetParam())) GTEST_SKIP() << GetParam() << " is no folder here";
            setenv("TMPDIR", GetParam(), 1);
        }
        c = std::make_unique<harness::TempFolder>();
        b = std::make_unique<harness::TempFolder>();
        unsetenv("TMPDIR");
        c->write("A.TXT", "aaa");
        c->write("B.TXT", "bbb");
        c->write("C.TXT", "ccc");
        // The entries stand unchanged for longer than a kept listing needs.
        sleep(2);
        start_on(s, *c, *b);
    }
    std::unique_ptr<harness::TempFolder> c, b;
    Session s;
};

TEST_P(StaleListing, CommandsActOnTheFolderAsItIsNow) {
    s.keys("cB:\r");  // A.TXT, selected, copied: the folder is looked up again
    ASSERT_EQ(b->read("A.TXT"), "aaa") << s.row(24);
    // Another program renames A away and puts C's bytes under A's name.
    fs::rename(c->file("A.TXT"), c->file("Z.TXT"));
    fs::rename(c->file("C.TXT"), c->file("A.TXT"));
    s.keys("cB:A2.TXT\r");
    std::string shown = s.row(24);
    if (s.row(0) == harness::DESTINATION_QUESTION) s.keys("q");
    EXPECT_TRUE(!b->exists("A2.TXT") || b->read("A2.TXT") == "ccc") << "a copy of A.TXT holds what A.TXT holds now: "
                                                                   << shown;
    // Another program deletes B; kz's delete of B then takes nothing else.
    s.key(Key::Down);
    fs::remove(c->file("B.TXT"));
    s.keys("d");
    s.keys("y");
    for (int i = 0; i < 2 && s.row(24).find("ESC") != std::string::npos; i++) s.key(Key::Esc);
    EXPECT_EQ(c->read("Z.TXT"), "aaa");
    EXPECT_EQ(c->read("A.TXT"), "ccc");
    // A file made by another program, listed once F7 reads the table
    // again, is copied by its name.
    c->write("N.TXT", "new");
    s.key(Key::F7);
    s.keys("NEWDIR\r");
    s.keys("fN.TXT\r");
    s.keys("cB:\r");
    EXPECT_EQ(b->read("N.TXT"), "new") << s.row(24);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, StaleListing, ::testing::Values("", "/dev/shm"),
                         [](const auto& info) { return *info.param ? "Tmpfs" : "TheDisks"; });

}  // namespace

namespace {

// A Replace that does not end whole: stopped with F5, its source cut by
// another program, or its disk full. The old destination was to be replaced
// only by a whole copy; a Replace that fails leaves it as it was.
struct ReplaceAttack {
    const char* name;
    int64_t quota;  // B's quota past BIG (NO_QUOTA: none)
    bool cut;       // the source cut while it is read
    Key stop;       // F5 typed after the answer; Key::F1 for none
    const char* command = "c";  // C or M on the selected file, or on it tagged (" c", " m")
};

void PrintTo(const ReplaceAttack& a, std::ostream* out) { *out << a.name; }

class ReplaceAttacks : public ::testing::TestWithParam<ReplaceAttack> {};

TEST_P(ReplaceAttacks, TheOldFileIsKept) {
    const ReplaceAttack& a = GetParam();
    harness::TempFolder c, b;
    c.write("AA.DAT", BIG);
    b.write("OLD.TXT", OLD);
    Session s;
    s.map_drive('C', c.path());
    s.map_drive('B', b.path());
    if (a.quota != NO_QUOTA) s.pc().set_drive_quota('B', static_cast<uint64_t>(static_cast<int64_t>(BIG.size()) + a.quota));
    if (a.cut) s.pc().cut_file_while_read('C', "AA.DAT", 1 << 20);
    s.set_default_drive('C');
    s.start();
    std::string command = a.command;
    if (command[0] == ' ') s.keys(" ");
    s.keys(std::string(1, command.back()) + "B:OLD.TXT\r");
    s.type(command[0] == ' ' ? "yr" : "r");
    if (a.stop != Key::F1) s.press(a.stop);
    s.run();
    std::string shown = s.row(24);
    for (int i = 0; i < 3 && !s.ended(); i++) s.key(Key::Esc);
    EXPECT_TRUE(b.read("OLD.TXT") == OLD) << "shown: " << shown << "; " << b.read("OLD.TXT").size() << " bytes";
    EXPECT_EQ(files_below(b).size(), 1u) << "no scratch file is left; shown: " << shown;
    // Without room for both files the Replace is refused before anything is written.
    if (a.quota != NO_QUOTA) {
        EXPECT_EQ(shown, harness::message(kz::NO_SAFE_REPLACE));
    }
    if (!a.cut) {
        EXPECT_TRUE(c.read("AA.DAT") == BIG) << "the source stays whole";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReplaceAttacks,
    ::testing::Values(ReplaceAttack{"BesideStopped", NO_QUOTA, false, Key::F5},
                      ReplaceAttack{"BesideCut", NO_QUOTA, true, Key::F1},
                      // room for the new file alone: refused, never written in place
                      ReplaceAttack{"InPlaceStopped", 10, false, Key::F5},
                      ReplaceAttack{"InPlaceCut", 10, true, Key::F1},
                      ReplaceAttack{"TaggedCopyInPlaceStopped", 10, false, Key::F5, " c"},
                      ReplaceAttack{"TaggedMoveInPlaceStopped", 10, false, Key::F5, " m"},
                      ReplaceAttack{"TaggedMoveInPlaceCut", 10, true, Key::F1, " m"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A tree deeper than DOS's 64 characters of path reach ("T\D\D\...\D"),
// deleted whole: kz deletes it or refuses it with a message, and comes
// back to the browser either way. A refusal names the folder by its last
// parts after "...\", so that the reason and "Press ESC" fit the row at
// every width.
TEST(DeepTree, DeeperThanDosPathsIsDeletedOrRefused) {
    for (int columns : {80, 132}) {
        SCOPED_TRACE(columns);
        harness::TempFolder c, b;
        std::string path = "T";
        for (int i = 0; i < 40; i++) {
            fs::create_directories(c.file(path));
            c.write(path + "/F.TXT", "level " + std::to_string(i));
            path += "/D";
        }
        fs::create_directories(c.file(path));
        c.write(path + "/LAST.TXT", "last");
        c.write("A.TXT", "a");
        Session s;
        s.pc().set_screen_columns(columns);
        start_on(s, c, b);
        s.keys("d");
        std::string asked = s.row(0) + " / " + s.row_untrimmed(24);
        if (s.row(0) != browser_lines::COMMAND_LINE) s.keys("y");
        std::string shown = s.row_untrimmed(24);
        // a message waits for Esc; it must say so on its row, within its
        // first 79 columns (a write to the last cell scrolls the screen)
        EXPECT_TRUE(s.row(24) == KEYS_LINE || s.row(24).find("Press ESC") != std::string::npos) << shown;
        EXPECT_LE(s.row(24).size(), 79u) << shown;
        if (s.row(24) != KEYS_LINE) {
            EXPECT_EQ(s.row(24).rfind("...\\D\\D\\", 0), 0u) << shown;
            EXPECT_NE(s.row(24).find(" Cannot be Entered, Nothing Deleted"), std::string::npos) << shown;
            s.key(Key::Esc);
        }
        std::string after = s.row(0) + " / " + s.row(24);
        EXPECT_EQ(s.row(0), browser_lines::COMMAND_LINE) << "asked: " << asked << "; shown: " << shown << "; after Esc: " << after;
        s.keys("q");
        EXPECT_TRUE(s.ended()) << "asked: " << asked << "; shown: " << shown << "; after Esc: " << after;
        EXPECT_EQ(c.read("A.TXT"), "a");
    }
}

}  // namespace

namespace {

// Within DOS's paths: thirty levels copied into a folder, then deleted,
// whole.
TEST(DeepTree, ThirtyDeepIsCopiedAndDeletedWhole) {
    harness::TempFolder c, b;
    std::string path = "T";
    for (int i = 0; i < 30; i++) {
        fs::create_directories(c.file(path));
        c.write(path + "/F.TXT", "level " + std::to_string(i));
        path += "/D";
    }
    fs::create_directories(c.file(path));
    c.write(path + "/LAST.TXT", "last");
    Session s;
    start_on(s, c, b);
    s.key(Key::F7);
    s.keys("X\r");
    s.key(Key::F1);
    s.keys("cX\r");
    s.keys("y");
    EXPECT_EQ(s.row(24), KEYS_LINE);
    // The deepest file below X, by its folders' depth under X.
    auto deepest = [&] {
        int depth = -1;
        for (auto e = fs::recursive_directory_iterator(c.file("X")); e != fs::recursive_directory_iterator(); ++e)
            if (strcasecmp(e->path().filename().c_str(), "LAST.TXT") == 0) depth = e.depth();
        return depth;
    };
    EXPECT_EQ(deepest(), 31) << "the deepest file is copied";
    s.key(Key::F1);
    s.keys("d");
    s.keys("y");
    EXPECT_EQ(s.row(24), KEYS_LINE);
    EXPECT_FALSE(fs::exists(c.file("T")));
    EXPECT_EQ(deepest(), 31);
}

}  // namespace

namespace {

// A folder tree moved to another drive, stopped with F5 or Esc inside its
// second big file: every file is whole at its source or at its
// destination, none is lost, none is partial.
class TreeMoveStopped : public ::testing::TestWithParam<Key> {};

TEST_P(TreeMoveStopped, EveryFileIsWholeSomewhere) {
    harness::TempFolder c, b;
    fs::create_directories(c.file("TREE/IN/DEEP"));
    std::map<std::string, std::string> files = {{"TREE/A.DAT", std::string(3 << 20, 'a')},
                                                {"TREE/IN/B.DAT", std::string(3 << 20, 'b')},
                                                {"TREE/IN/DEEP/C.DAT", std::string(3 << 20, 'c')},
                                                {"TREE/IN/DEEP/D.TXT", "d"}};
    for (const auto& [name, bytes] : files) c.write(name, bytes);
    Session s;
    start_on(s, c, b);
    s.keys("mB:\r");
    s.type("y");
    s.press(GetParam());
    s.run();
    std::string shown = s.row(24);
    for (int i = 0; i < 3 && s.row(24).find("ESC") != std::string::npos; i++) s.key(Key::Esc);
    ASSERT_FALSE(s.ended()) << s.crash_reason();
    auto at_source = files_below(c), at_destination = files_below(b);
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        std::string lower = name;
        for (char& ch : lower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
        bool source = at_source.count(name) && at_source[name] == bytes;
        bool destination = at_destination.count(lower) ? at_destination[lower] == bytes
                                                       : at_destination.count(name) && at_destination[name] == bytes;
        EXPECT_TRUE(source || destination) << "lost; shown: " << shown;
    }
    for (const auto& [name, bytes] : at_destination) {
        bool whole = false;
        for (const auto& [original, original_bytes] : files)
            whole = whole || (strcasecmp(original.c_str(), name.c_str()) == 0 && original_bytes == bytes);
        EXPECT_TRUE(whole) << name << " is partial at the destination; shown: " << shown;
    }
    EXPECT_NE(shown.find("Stopped"), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Keys, TreeMoveStopped, ::testing::Values(Key::F5, Key::Esc),
                         [](const auto& info) { return info.param == Key::F5 ? "F5" : "Esc"; });

}  // namespace

namespace {

// With every name of the scratch files' family taken, an append over a mark
// and a tail is written in place where it fits alone (as a full folder
// makes it); stopped, it gives back the old file whole.
TEST(NoScratchName, AnAppendInPlaceStoppedGivesBackTheOldFile) {
    harness::TempFolder c, b;
    c.write("BIG.DAT", BIG);
    c.write("OLD.TXT", OLD);
    for (char digit = '0'; digit <= '9'; digit++) c.write(std::string("#$&000") + digit + ".TM", "taken");
    Session s;
    start_on(s, c, b);
    s.keys("fBIG.DAT\r");
    s.keys("cOLD.TXT\r");
    s.type("a");
    s.press(Key::F5);
    s.run();
    EXPECT_EQ(s.row(24), "Copy Stopped - the File was not Written.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_TRUE(c.read("OLD.TXT") == OLD) << c.read("OLD.TXT").size() << " bytes";
    EXPECT_EQ(files_below(c).size(), 12u);
}

}  // namespace
