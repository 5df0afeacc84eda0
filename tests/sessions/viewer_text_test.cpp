// The viewer's text and width: bytes from 80h as the screen's characters,
// the 7-bit view that key 7 toggles, and a window as wide as the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "machine/emulated/cell_characters.h"
#include "machine/emulated/cp437.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/viewer_lines.h"

using harness::Key;
using harness::Rows;
using harness::Session;
using viewer_lines::indicator;
using viewer_lines::numbered;

namespace {

// "Grüße aus München" and a box's top edge, as code page 437 holds them.
const std::string GERMAN = "Gr\x81\xe1" "e aus M\x81nchen";
const std::string BOX = "\xc9\xcd\xcd\xbb";

// Row r as a terminal shows it, in UTF-8: each cell's own character where
// it has one, else its byte's glyph; a right half adds nothing, and a half
// without its other half is a blank. Trailing blanks are trimmed.
std::string shown_row(emulated::EmulatedPc& pc, int r) {
    std::vector<uint32_t> characters;
    emulated::shown_characters(pc, characters);
    const int columns = pc.screen_columns();
    const uint8_t* cells = pc.text_page() + r * columns * 2;
    const uint32_t* own = characters.data() + r * columns;
    std::string out;
    for (int c = 0; c < columns; c++) {
        bool pair = own[c] != 0 && own[c] != emulated::CELL_TAIL && emulated::character_cells(own[c]) == 2;
        if (pair && c + 1 < columns && own[c + 1] == emulated::CELL_TAIL) {
            emulated::append_utf8(out, own[c]);
            c++;
        } else if (own[c] == emulated::CELL_TAIL || pair) {
            out += ' ';
        } else {
            emulated::append_utf8(out, own[c] != 0 ? own[c] : emulated::cp437_glyph(cells[c * 2]));
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

class ViewerText : public ::testing::Test {
protected:
    // kz on a screen of the given columns, viewing T.TXT.
    void view(const std::string& text, int columns = 80) {
        c.write("T.TXT", text);
        s.map_drive('C', c.path());
        s.pc().set_screen_columns(columns);
        s.start();
        s.keys("fT.TXT\r");
        s.keys("v");
    }

    // The match's key flashes for 28 ticks without waiting for a key: a
    // search runs on a budget of ticks that outlasts it.
    void search(const std::string& key) {
        s.keys("s");
        s.type(key + "\r");
        s.run_ticks(40);
    }
    void again() {
        s.press(Key::F1);
        s.run_ticks(40);
    }

    harness::TempFolder c;
    Session s;
};

TEST_F(ViewerText, HighBytesShowAsTheyAreAndKeySevenTogglesTheSevenBitView) {
    view(numbered(2) + GERMAN + "\r\n" + BOX + "\r\n" + numbered(40, 4));
    s.key(Key::Down);
    Rows eight_bit = {"line 1", GERMAN, BOX};
    EXPECT_EQ(s.rows(1, 3), eight_bit);
    s.keys("7");
    EXPECT_EQ(s.rows(1, 3), (Rows{"line 1", "Gr\x7f" "Aae aus M\x7f" "Anchen", "IMM;"}));
    EXPECT_EQ(s.row(24), indicator(1)) << "the same top line and column";
    s.key(Key::Down);
    EXPECT_EQ(s.row(1), "Gr\x7f" "Aae aus M\x7f" "Anchen") << "rows that scroll in are 7-bit too";
    s.key(Key::Up);
    s.keys("7");
    EXPECT_EQ(s.rows(1, 3), eight_bit);
    s.keys("7q");
    s.keys("v");
    EXPECT_EQ(s.row(3), GERMAN) << "a viewing starts in the 8-bit view";
}

TEST_F(ViewerText, ASearchMatchesTheBytesOfTheViewShown) {
    view("top\r\nab\r\n\xe1\xe2\r\n");
    search("\xe1\xe2");
    EXPECT_EQ(s.row(24), indicator(2));
    s.key(Key::Home);
    s.keys("7");
    search("\xe1\xe2");
    EXPECT_EQ(s.row(24), "Search key not found.  Press ESC :") << "the key keeps its bytes; the text lost bit 7";
    s.key(Key::Esc);
    search("ab");
    EXPECT_EQ(s.row(24), indicator(1));
    again();
    EXPECT_EQ(s.row(24), indicator(2)) << "the cleared bytes are found";
}

// In a terminal, text of UTF-8 shows as its characters: one that code page
// 437 has as its byte, any other as itself beside a cell of its own; key 7
// shows the bytes with bit 7 cleared. Elsewhere, and for text that is not
// UTF-8, the bytes are code page 437's.
TEST_F(ViewerText, UtfEightTextInATerminalShowsAsItsCharacters) {
    const std::string utf8 = "Gr\xc3\xbc\xc3\x9f" "e aus M\xc3\xbc" "nchen\r\n"  // Grüße aus München
                             "\xe2\x82\xac 5 \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\r\n";  // € 5 ╔═╗
    s.pc().set_shown_in_terminal(true);
    view(utf8);
    EXPECT_EQ(s.rows(1, 2), (Rows{GERMAN, "\x01 5 \xc9\xcd\xbb"}));
    EXPECT_EQ(shown_row(s.pc(), 2), "€ 5 ╔═╗");
    s.keys("7");
    EXPECT_EQ(s.row(1), "GrC<C\x7f_e aus MC<nchen");
    s.keys("7");
    EXPECT_EQ(s.row(1), GERMAN);
    search("M\x81n");
    EXPECT_EQ(s.row(24), "Search key not found.  Press ESC :") << "not on the top line";
    s.key(Key::Esc);
    search("5 \xc9");
    EXPECT_EQ(s.row(24), indicator(1)) << "a key of code page 437 finds the UTF-8 text";
    s.key(Key::Home);
    search("?");
    EXPECT_EQ(s.row(24), "Search key not found.  Press ESC :") << "the euro shows as itself, not as \"?\"";
}

// Characters beyond code page 437 in their cells: a wide one (CJK) takes
// two, so the columns after it, the indicator's column and the cuts at the
// window's edges count cells as the terminal shows them; a half cut off at
// an edge is a blank; a combining mark takes none and is left out; an
// invalid sequence shows its bytes; rows that scroll keep their characters,
// and so does the window under the help screen.
TEST_F(ViewerText, CharactersBeyondCodePage437TakeTheCellsTheTerminalGives) {
    const std::string cjk = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";  // 日本語
    std::string text = "top\r\n" + cjk + "|end\r\n"
                       "z\xc5\x82oty \xe2\x82\xac\r\n"                    // złoty €
                       "e\xcc\x81t\xc3\xa9\r\n"                            // é (e and U+0301), é
                       "\xf0\x9f\x98\x80 smile\r\n"                         // 😀, two cells
                       + std::string(79, '-') + cjk + "\r\n";
    for (int i = 0; i < 40; i++) text += "filler\r\n";
    std::ifstream help(std::string(KZ_DATA_DIR) + "/zadivi.hlp", std::ios::binary);
    c.write("ZADIVI.HLP", std::string(std::istreambuf_iterator<char>(help), {}));
    s.pc().set_shown_in_terminal(true);
    view(text);
    EXPECT_EQ(s.row(2), "\x01\x02\x01\x02\x01\x02|end") << "two cells each";
    EXPECT_EQ(shown_row(s.pc(), 2), cjk + "|end");
    EXPECT_EQ(shown_row(s.pc(), 3), "z\xc5\x82oty \xe2\x82\xac");
    EXPECT_EQ(shown_row(s.pc(), 4), "et\xc3\xa9") << "the combining mark is left out";
    EXPECT_EQ(shown_row(s.pc(), 5), "\xf0\x9f\x98\x80 smile");
    EXPECT_EQ(shown_row(s.pc(), 6), std::string(79, '-')) << "the right edge cuts the first";
    s.key(Key::Down);
    EXPECT_EQ(shown_row(s.pc(), 1), cjk + "|end") << "a scrolled row keeps its characters";
    s.keys("h");
    s.key(Key::Esc);
    EXPECT_EQ(shown_row(s.pc(), 2), "z\xc5\x82oty \xe2\x82\xac") << "put back after help";
    s.key(Key::Up);
    s.keys("m");
    s.type("h1\r");
    s.key(Key::Right);
    EXPECT_EQ(s.row(24), indicator(0, 1));
    EXPECT_EQ(shown_row(s.pc(), 2), " \xe6\x9c\xac\xe8\xaa\x9e|end") << "the left edge cuts the first half";
    search("|end");
    EXPECT_EQ(s.row(24), indicator(1, 1)) << "found at its cell's column";
    EXPECT_EQ(s.row(1).substr(5), "|end");
}

TEST_F(ViewerText, TextThatIsNotUtfEightOrNotInATerminalShowsItsBytes) {
    struct Case {
        const char* what;
        bool terminal;
        std::string text;
    };
    const Case cases[] = {
        {"UTF-8 on the PC's own screen", false, "M\xc3\xbc" "nchen\r\n"},
        {"code page 437 in a terminal", true, GERMAN + "\r\n"},
        {"a byte that begins no sequence", true, "M\xc3\xbc" "nchen \xff\r\n"},
        {"a lead byte without its continuation", true, "M\xc3\xbc" "nchen \xc3" "x\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::TempFolder folder;
        folder.write("T.TXT", c.text);
        Session session;
        session.map_drive('C', folder.path());
        session.pc().set_shown_in_terminal(c.terminal);
        session.start();
        session.keys("fT.TXT\r");
        session.keys("v");
        EXPECT_EQ(session.row(1), c.text.substr(0, c.text.size() - 2));
    }
}

// The viewer's help names the key and, with it, still fits the 23 lines of
// a terminal's usual 24 rows.
TEST_F(ViewerText, HelpNamesKeySevenAndStillFitsTwentyFourRows) {
    std::ifstream help(std::string(KZ_DATA_DIR) + "/zadivi.hlp", std::ios::binary);
    c.write("ZADIVI.HLP", std::string(std::istreambuf_iterator<char>(help), {}));
    s.pc().set_screen_rows(24);
    view("text\r\n");
    s.keys("h");
    bool named = false;
    for (int r = 0; r < 23; r++) named = named || s.row(r).find("7    7-bit") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(s.row(23).find("PgUp PgDn"), std::string::npos) << "the section needs no scrolling";
}

// A long line shows as far as the screen reaches; Right steps half the
// window; Modify shows that step, and a step set there is kept.
class WideViewer : public ViewerText, public ::testing::WithParamInterface<int> {};

TEST_P(WideViewer, TheWindowAndItsColumnStepFollowTheScreen) {
    const int columns = GetParam();
    std::string line;
    for (int i = 0; i < 30; i++) line += "col" + std::to_string(100 + i * 10) + "_x";
    ASSERT_EQ(line.size(), 240u);
    view("top\r\n" + line + "\r\n", columns);
    EXPECT_EQ(s.row(2), line.substr(0, columns));
    s.key(Key::Right);
    EXPECT_EQ(s.row(24), indicator(0, columns / 2));
    EXPECT_EQ(s.row(2), line.substr(columns / 2, columns));
    s.keys("m");
    char steps[40];
    std::snprintf(steps, sizeof steps, "Vert. = %3d  Horiz. = %3d", 23, columns / 2);
    EXPECT_EQ(s.row(0).substr(53), steps);
    s.keys("h7\r");
    s.key(Key::Right);
    EXPECT_EQ(s.row(24), indicator(0, columns / 2 + 7));
    EXPECT_EQ(s.row(2), line.substr(columns / 2 + 7, columns));
}

INSTANTIATE_TEST_SUITE_P(Columns, WideViewer, ::testing::Values(80, 100, 200));

// A terminal made wider while the viewer waits: the window reaches the new
// last column, and the column step follows unless Modify set it.
TEST_F(ViewerText, TheWindowFollowsAChangeOfWidth) {
    const std::string line = std::string(150, 'a') + std::string(150, 'b');
    view("top\r\n" + line + "\r\n");
    EXPECT_EQ(s.row(2), line.substr(0, 80));
    s.pc().set_screen_columns(120);
    s.run();
    EXPECT_EQ(s.row(2), line.substr(0, 120));
    s.key(Key::Right);
    EXPECT_EQ(s.row(24), indicator(0, 60));
    s.keys("mh9\r");
    s.pc().set_screen_columns(200);
    s.run();
    EXPECT_EQ(s.row(2), line.substr(60, 200));
    s.key(Key::Right);
    EXPECT_EQ(s.row(24), indicator(0, 69)) << "the step Modify set stays";
}

// The key found far right on a wide screen is shown where it is, without
// a shift, and flashed there.
TEST_F(ViewerText, ASearchOnAWideScreenShiftsOnlyPastItsRightEdge) {
    view("top\r\n" + std::string(150, '-') + "key\r\n" + std::string(250, '-') + "key\r\n", 200);
    search("key");
    EXPECT_EQ(s.row(24), indicator(1, 0));
    EXPECT_EQ(s.row(1).substr(150), "key");
    again();
    EXPECT_EQ(s.row(24), indicator(2, 250));
}

}  // namespace
