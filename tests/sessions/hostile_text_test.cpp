// A hostile tester's checks of the UTF-8 view in a terminal: the cells that
// hold a character beyond code page 437 (bytes 01h and 02h on the PC's
// screen) and what a search, which matches the screen's bytes, makes of
// them; the values the four-byte form decodes past Unicode; and the "?"
// that the terminal shows for what it must not be sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/emulated/cell_characters.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/viewer_lines.h"

using harness::Key;
using harness::Session;
using viewer_lines::indicator;

namespace {

const char NOT_FOUND[] = "Search key not found.  Press ESC :";

class HostileText : public ::testing::Test {
protected:
    void view(const std::string& bytes) {
        c.write("T.TXT", bytes);
        s.map_drive('C', c.path());
        s.pc().set_shown_in_terminal(true);
        s.start();
        s.keys("fT.TXT\r");
        s.keys("v");
    }
    void search(const std::string& key) {
        s.keys("s");
        s.type(key + "\r");
        s.run_ticks(40);
    }
    // The character the terminal is given for a cell: its own, or 0 for
    // its byte's glyph.
    uint32_t own(int row, int column) {
        std::vector<uint32_t> characters;
        emulated::shown_characters(s.pc(), characters);
        return characters[row * s.pc().screen_columns() + column];
    }
    harness::TempFolder c;
    Session s;
};

// What the terminal shows as "?" (C1 controls, overlong forms, surrogates)
// is found by a key of "?" as every other "?" of the view is.
struct Questioned {
    const char* name;
    std::string bytes;
};

class QuestionMarks : public HostileText, public ::testing::WithParamInterface<Questioned> {};

TEST_P(QuestionMarks, AreFoundByAQuestionMark) {
    view("top \xc3\xa9\r\nline\r\nx" + GetParam().bytes + "y\r\n");
    search("x?y");
    EXPECT_EQ(s.row(24), indicator(2)) << GetParam().name << ": the terminal shows x?y, the search does not find it";
}

INSTANTIATE_TEST_SUITE_P(Bytes, QuestionMarks,
                         ::testing::Values(Questioned{"C1Control", "\xc2\x9b"}, Questioned{"OverlongEscape", "\xe0\x80\x9b"},
                                           Questioned{"OverlongLetter", "\xe0\x81\x81"}, Questioned{"Surrogate", "\xed\xa0\x80"},
                                           Questioned{"PastUnicode", "\xf4\x90\x80\x81"},
                                           Questioned{"TheRightHalfsValue", "\xf4\x90\x80\x80"}),
                         [](const auto& info) { return std::string(info.param.name); });

// F4h 90h 80h 80h decodes to 110000h, which was the value the side table
// keeps for the right half of a wide character: the cell showed the glyph
// of 01h. It is no character, so the cell is a "?" of its own.
TEST_F(HostileText, TheRightHalfsValueIsNotTakenFromTheFile) {
    view("top \xc3\xa9\r\nx\xf4\x90\x80\x80y\r\n");
    EXPECT_EQ(s.row(2).substr(0, 3), "x?y") << "the cell shows the screen's glyph of 01h (a smiling face), not a mark for a bad character";
    EXPECT_EQ(own(2, 1), 0u);
}

}  // namespace
