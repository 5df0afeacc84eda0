// "." shows the hidden and system entries beside the others and hides them
// again: dot files and dot folders on the emulated PC, entries marked hidden
// or system. Each is marked left of its name ("S" in column 2, "H" in 3),
// and the commands treat them as they treat any entry: nothing that DOS
// would not do to them is done.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/files.h"
#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/listed_files.h"

namespace fs = std::filesystem;
using harness::Key;
using harness::Session;
using sessions::listed;
using sessions::window;
using Names = std::vector<std::string>;

namespace {

class HiddenEntries : public ::testing::Test {
protected:
    HiddenEntries() {
        c.write("LETTER.TXT", "Dear Sir,\r\n");
        c.write("H.TXT", "hidden\r\n");
        c.write("S.TXT", "system\r\n");
        c.write("HS.TXT", "both\r\n");
        c.write(".profile", "a dot file\r\n");
        fs::create_directory(c.file("DOCS"));
        fs::create_directory(c.file(".config"));
        s.map_drive('C', c.path());
        s.pc().mark_attributes('C', "H.TXT", machine::ATTRIBUTE_HIDDEN);
        s.pc().mark_attributes('C', "S.TXT", machine::ATTRIBUTE_SYSTEM);
        s.pc().mark_attributes('C', "HS.TXT", machine::ATTRIBUTE_HIDDEN | machine::ATTRIBUTE_SYSTEM);
    }

    // The window row that lists the name; -1 when none does.
    int row_of(const std::string& name) const {
        Names names = window(s);
        for (size_t i = 0; i < names.size(); i++) {
            if (names[i] == name) return static_cast<int>(i);
        }
        return -1;
    }

    // The two mark columns of the window row.
    std::string marks(int window_row) const { return s.row_untrimmed(3 + window_row).substr(2, 2); }

    int bright_row() const {
        for (int r = 3; r < 24; r++) {
            if (s.attribute_at(r, 5) == 0x0F) return r - 3;
        }
        return -1;
    }

    harness::TempFolder c;
    Session s;
};

TEST_F(HiddenEntries, TheKeyShowsThemMarkedAndHidesThemAgain) {
    s.start();
    const Names plain = window(s);
    EXPECT_EQ(plain, (Names{"DOCS", "LETTER.TXT"}));
    EXPECT_EQ(s.row(1).substr(s.row(1).size() - 3), "  1") << "one file";
    s.key(Key::Down);
    s.keys(".");
    Names shown = window(s);
    EXPECT_EQ(shown.size(), 7u) << "two folders, five files";
    EXPECT_EQ(shown[0].substr(0, 6), "CONFIG") << "the dot folder, under a generated name";
    EXPECT_EQ(shown[1], "DOCS");
    struct Mark {
        const char* name;
        const char* marks;
    };
    for (const Mark& m : {Mark{"H.TXT", " H"}, Mark{"S.TXT", "S "}, Mark{"HS.TXT", "SH"}, Mark{"LETTER.TXT", "  "},
                          Mark{"DOCS", "  "}}) {
        ASSERT_GE(row_of(m.name), 0) << m.name;
        EXPECT_EQ(marks(row_of(m.name)), m.marks) << m.name;
    }
    EXPECT_EQ(marks(0), " H") << "the dot folder";
    int profile = -1;
    for (size_t i = 0; i < shown.size(); i++) {
        if (shown[i].substr(0, 6) == "PROFIL") profile = static_cast<int>(i);
    }
    ASSERT_GE(profile, 0) << "the dot file";
    EXPECT_EQ(marks(profile), " H");
    EXPECT_EQ(bright_row(), row_of("LETTER.TXT")) << "the selection stays on its entry";
    EXPECT_EQ(s.row(1).substr(s.row(1).size() - 3), "  5") << "the hidden files are counted while shown";
    EXPECT_EQ(s.row(0), browser_lines::COMMAND_LINE);
    s.keys(".");
    EXPECT_EQ(window(s), plain);
    EXPECT_EQ(bright_row(), 1) << "LETTER.TXT still selected";
    EXPECT_EQ(s.row(1).substr(s.row(1).size() - 3), "  1");
    s.keys("q");
    EXPECT_TRUE(s.ended());
}

// A hidden entry takes the same refusals as on DOS: it is no destination,
// and what an ordinary control block cannot reach is neither deleted nor
// renamed; the file stays whole.
TEST_F(HiddenEntries, CommandsOnThemKeepEverySafetyRule) {
    s.start();
    s.keys(".");
    s.keys("fLETTER.TXT\r");
    s.keys("c");
    s.keys("H.TXT\r");
    EXPECT_EQ(s.row(24), "Destination is a Hidden or System File.  Press ESC :");
    s.key(Key::Esc);
    for (const char* keys : {"dy", "n"}) {
        s.keys("fH.TXT\r");
        ASSERT_EQ(listed(s, bright_row()), "H.TXT");
        s.keys(keys);
        if (std::string(keys) == "n") s.keys("OTHER.TXT\r");
        EXPECT_NE(s.row(24).find("Press ESC"), std::string::npos) << keys << ": " << s.row(24);
        s.key(Key::Esc);
    }
    EXPECT_EQ(c.read("H.TXT"), "hidden\r\n");
    EXPECT_EQ(c.read("LETTER.TXT"), "Dear Sir,\r\n");
    EXPECT_FALSE(c.exists("OTHER.TXT"));
    // A dot file is viewed and copied; it is neither renamed nor deleted.
    s.keys("fPROFIL~1\r");
    ASSERT_EQ(listed(s, bright_row()).substr(0, 6), "PROFIL");
    s.keys("v");
    EXPECT_EQ(s.row(1), "a dot file");
    s.keys("q");
    s.keys("c");
    s.keys("DOT.TXT\r");
    EXPECT_EQ(c.read("dot.txt"), "a dot file\r\n");
    s.keys("fPROFIL~1\r");
    s.keys("dy");
    EXPECT_NE(s.row(24).find("Press ESC"), std::string::npos) << s.row(24);
    s.key(Key::Esc);
    EXPECT_EQ(c.read(".profile"), "a dot file\r\n");
    s.keys("q");
    EXPECT_TRUE(s.ended());
}

// Entering a dot folder lists it; its table follows the key as every other.
TEST_F(HiddenEntries, AHiddenFolderIsEnteredAsAnyOther) {
    c.write(".config/.rc", "x");
    c.write(".config/KZ.CFG", "y");
    s.start();
    s.keys(".");
    s.key(Key::Up);
    ASSERT_EQ(listed(s, bright_row()).substr(0, 6), "CONFIG");
    s.key(Key::Enter);
    EXPECT_EQ(window(s), (Names{"..", "KZ.CFG", "RC~1"})) << "the dot file .rc under a generated name";
    s.keys(".");
    EXPECT_EQ(window(s), (Names{"..", "KZ.CFG"}));
    s.key(Key::F5);
    EXPECT_EQ(window(s), (Names{"DOCS", "LETTER.TXT"})) << "the table below follows the key when shown again";
    s.keys("q");
    EXPECT_TRUE(s.ended());
}

}  // namespace
