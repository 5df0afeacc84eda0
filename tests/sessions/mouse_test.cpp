// The mouse on the emulated PC, through its driver at interrupt 33h: a
// click selects, a double click opens, the wheel scrolls, a click on the
// keys line presses the key, and a click at a prompt is no typed key. The
// driver's cursor is hidden again on every way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kz/screen/mouse.h"
#include "machine/emulated/mouse_driver.h"
#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/viewer_lines.h"

using harness::Key;
using harness::Rows;
using harness::Session;

namespace {

constexpr int FIRST_LIST_ROW = 3;
constexpr int STATUS_ROW = 24;
constexpr int NAME_COLUMN = 5;

// The column of the keys line's text in the status row.
int column_of(const std::string& line, const std::string& text) {
    size_t at = line.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return static_cast<int>(at);
}

class Mouse : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(c.file("DIR"));
        c.write("DIR/INNER.TXT", "inner\r\n");
        for (int i = 0; i < 30; i++) c.write("F" + std::to_string(10 + i) + ".TXT", viewer_lines::numbered(40));
        s.map_drive('C', c.path());
        emulated::install_mouse_driver(s.pc(), true);
        s.start();
    }

    emulated::PcState& state() { return const_cast<emulated::PcState&>(s.state()); }
    void click(int row, int column) {
        emulated::mouse_click(state(), 0, static_cast<uint8_t>(row), static_cast<uint8_t>(column));
        s.run();
    }
    // Two clicks that the driver counts together, as a quick double click.
    void double_click(int row, int column) {
        emulated::mouse_click(state(), 0, static_cast<uint8_t>(row), static_cast<uint8_t>(column));
        emulated::mouse_click(state(), 0, static_cast<uint8_t>(row), static_cast<uint8_t>(column));
        s.run();
    }
    void wheel(int steps) {
        emulated::mouse_wheel(state(), steps);
        s.run();
    }
    // The name on the selected list row, found by its bright cells.
    std::string selected() {
        for (int row = FIRST_LIST_ROW; row < STATUS_ROW; row++) {
            if (s.attributes(row)[NAME_COLUMN] != 'B') continue;
            std::string field = s.row_untrimmed(row).substr(NAME_COLUMN, 12);
            std::string name = field.substr(0, field.find(' '));
            std::string ext = field.substr(9, 3);
            return ext == "   " ? name : name + "." + ext.substr(0, ext.find(' '));
        }
        return "";
    }

    harness::TempFolder c;
    Session s;
};

TEST_F(Mouse, AClickSelectsTheEntryOnItsRow) {
    EXPECT_EQ(selected(), "DIR");
    click(FIRST_LIST_ROW + 4, 20);
    EXPECT_EQ(selected(), "F13.TXT");
    EXPECT_EQ(s.cursor_row(), FIRST_LIST_ROW + 4) << "the cursor beside the selection";
    Rows before = s.rows(0, STATUS_ROW);
    const int nowhere[][2] = {{0, 10}, {1, 10}, {2, 10}, {STATUS_ROW, 79}};
    for (const auto& cell : nowhere) {
        click(cell[0], cell[1]);
        EXPECT_EQ(s.rows(0, STATUS_ROW), before) << "row " << cell[0];
        EXPECT_EQ(selected(), "F13.TXT");
    }
}

TEST_F(Mouse, AClickBelowTheLastEntryChangesNothing) {
    s.keys("fDIR\r");
    s.keys("\r");  // the folder's two entries: ".." and INNER.TXT
    Rows before = s.rows(0, STATUS_ROW);
    click(FIRST_LIST_ROW + 5, 10);
    EXPECT_EQ(s.rows(0, STATUS_ROW), before);
    click(FIRST_LIST_ROW + 1, 10);
    EXPECT_EQ(selected(), "INNER.TXT");
}

TEST_F(Mouse, ADoubleClickEntersAFolderAndViewsAFile) {
    double_click(FIRST_LIST_ROW, NAME_COLUMN);
    EXPECT_EQ(s.row(1).substr(0, 14), "Drive = C:\\DIR");
    // Two clicks fed one after the other, the second in time, are one too.
    click(FIRST_LIST_ROW + 1, NAME_COLUMN);
    click(FIRST_LIST_ROW + 1, NAME_COLUMN);
    EXPECT_EQ(s.row(0), viewer_lines::COMMAND_LINE);
    EXPECT_EQ(s.row(1), "inner");
    s.keys("q");
    EXPECT_EQ(selected(), "INNER.TXT") << "the browser as V leaves it";
}

TEST_F(Mouse, ClicksApartInTimeOrPlaceAreTwoClicks) {
    click(FIRST_LIST_ROW + 2, NAME_COLUMN);
    s.run_ticks(kz::DOUBLE_CLICK_TICKS + 1);
    click(FIRST_LIST_ROW + 2, NAME_COLUMN);
    EXPECT_EQ(s.row(0), browser_lines::COMMAND_LINE) << "too slow for a double click";
    click(FIRST_LIST_ROW + 3, NAME_COLUMN);
    EXPECT_EQ(s.row(0), browser_lines::COMMAND_LINE) << "another row is another click";
    EXPECT_EQ(selected(), "F12.TXT");
}

TEST_F(Mouse, TheWheelMovesTheSelectionThreeEntries) {
    wheel(1);
    EXPECT_EQ(selected(), "F12.TXT");
    wheel(2);
    EXPECT_EQ(selected(), "F18.TXT");
    wheel(-1);
    EXPECT_EQ(selected(), "F15.TXT");
    wheel(-5);
    EXPECT_EQ(selected(), "DIR") << "the first entry ends the wheel";
    wheel(20);
    EXPECT_EQ(selected(), "F39.TXT") << "and the last";
}

TEST_F(Mouse, AClickOnTheKeysLinePressesTheKey) {
    const std::string& keys = browser_lines::KEYS_LINE;
    click(STATUS_ROW, column_of(keys, "Last File") + 2);
    EXPECT_EQ(selected(), "F39.TXT") << "F2";
    click(STATUS_ROW, column_of(keys, "F1"));
    EXPECT_EQ(selected(), "DIR") << "F1";
    click(STATUS_ROW, column_of(keys, "F5") + 1);
    EXPECT_EQ(s.row(0), browser_lines::QUIT_QUESTION);
    click(STATUS_ROW, column_of(keys, "F5") + 1);
    EXPECT_EQ(s.row(0), browser_lines::QUIT_QUESTION) << "a question takes no click";
    s.keys("y");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.state().mouse.show_counter, -1) << "the cursor hidden, as the reset left it";
}

TEST_F(Mouse, TheViewerMovesToTheClickedLineAndScrollsByTheWheel) {
    double_click(FIRST_LIST_ROW + 1, NAME_COLUMN);
    ASSERT_EQ(s.row(1), "line 0");
    click(6, 0);
    EXPECT_EQ(s.row(1), "line 5");
    EXPECT_EQ(s.row(STATUS_ROW), viewer_lines::indicator(5, 0));
    wheel(1);
    EXPECT_EQ(s.row(1), "line 8");
    wheel(-2);
    EXPECT_EQ(s.row(1), "line 2");
    click(1, 0);
    EXPECT_EQ(s.row(1), "line 2") << "the top line clicked stays";
    const std::string& keys = viewer_lines::KEYS_LINE;
    click(STATUS_ROW, column_of(keys, "Quit"));
    EXPECT_EQ(s.row(0), browser_lines::COMMAND_LINE) << "F5 leaves the viewer";
    EXPECT_EQ(s.row(STATUS_ROW), browser_lines::KEYS_LINE);
}

TEST_F(Mouse, TheRightButtonDoesNothing) {
    Rows before = s.rows(0, STATUS_ROW);
    emulated::mouse_click(state(), 1, FIRST_LIST_ROW + 2, NAME_COLUMN);
    s.run();
    EXPECT_EQ(s.rows(0, STATUS_ROW), before);
    EXPECT_EQ(s.state().mouse.presses[1], 0) << "the press is not kept for later";
    EXPECT_EQ(selected(), "DIR");
}

TEST_F(Mouse, AClickAtAPromptIsNoKeyAndIsNotKeptForLater) {
    s.keys("f");
    click(FIRST_LIST_ROW + 6, NAME_COLUMN);
    wheel(3);
    s.keys("F11.TXT\r");
    EXPECT_EQ(selected(), "F11.TXT");
    EXPECT_EQ(s.row(0), browser_lines::COMMAND_LINE);
    s.keys("q");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.state().mouse.show_counter, -1);
}

// DOS's own end comes inside a command, with the cursor hidden already;
// the terminate routine hides it all the same.
TEST_F(Mouse, DosOwnEndLeavesTheCursorHidden) {
    click(FIRST_LIST_ROW + 1, NAME_COLUMN);
    s.pc().press_ctrl_break();
    s.keys("cNEW.TXT\r");
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.run_state(), emulated::RunState::BreakEnded);
    EXPECT_EQ(s.state().mouse.show_counter, -1);
}

TEST(MouseTour, TheTourDropsWhatTheMouseDoes) {
    harness::TempFolder c;
    c.write("A.TXT", "a\r\n");
    Session s;
    s.map_drive('C', c.path());
    s.pc().set_environment("KZDEMO", "1");
    emulated::install_mouse_driver(s.pc(), true);
    s.start();
    auto& state = const_cast<emulated::PcState&>(s.state());
    emulated::mouse_click(state, 0, FIRST_LIST_ROW, NAME_COLUMN);
    emulated::mouse_wheel(state, 2);
    s.run_ticks(200);
    ASSERT_FALSE(s.ended());
    EXPECT_FALSE(emulated::mouse_waiting(s.state())) << "nothing kept for after the tour";
}

TEST(MouseAbsent, AWheelessDriverAndNoDriverLeaveKeysAsTheyWere) {
    harness::TempFolder c;
    c.write("A.TXT", "a\r\n");
    c.write("B.TXT", "b\r\n");
    Session with, without;
    for (Session* s : {&with, &without}) s->map_drive('C', c.path());
    emulated::install_mouse_driver(with.pc(), false);
    for (Session* s : {&with, &without}) {
        s->start();
        s->press(Key::Down);
        s->run();
    }
    emulated::mouse_wheel(const_cast<emulated::PcState&>(with.state()), 2);
    with.run();
    EXPECT_EQ(with.rows(0, STATUS_ROW), without.rows(0, STATUS_ROW));
    EXPECT_EQ(with.state().mouse.resets, 1) << "kz took the driver once";
    EXPECT_EQ(without.vector(0x33).segment, 0);
}

}  // namespace
