// The view window: rows drawn from the lines, the "**EOF** " row and
// eof_rows, the moves up, down and sideways, and the marked block.
#include <string>
#include <vector>

#include "kz/screen/prompts.h"
#include "tests/units/viewer_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// n lines "line 0", "line 1", ...
std::string numbered_lines(int n) {
    std::string text;
    for (int i = 0; i < n; i++) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

class ViewRender : public units::ViewerFixture {
protected:
    // Clearing first matters because the drawing leaves blanks unwritten: text from an earlier
    // drawing would otherwise stay on the screen. eof_rows starts from 0, so that the value
    // checked afterwards comes from this drawing alone.
    void show() {
        kz::clear_rows(1, 23);
        kz::eof_rows = 0;
        kz::draw_view_rows(0, kz::last_window_row());
    }
    // The window as it must be with line top on row 0 of a file of n numbered lines.
    Rows expected(int top, int n) {
        Rows rows;
        bool marker = false;
        for (int r = 0; r <= kz::last_window_row(); r++) {
            if (top + r < n) {
                rows.push_back("line " + std::to_string(top + r));
            } else {
                rows.push_back(marker ? "" : "**EOF**");
                marker = true;
            }
        }
        return rows;
    }
};

TEST_F(ViewRender, TheEofRowAndTheRowsPastIt) {
    open(numbered_lines(5));
    show();
    EXPECT_EQ(window_rows(), expected(0, 5));
    // eof_rows counts the marker row and the blank rows under it: five lines leave 23 - 5 = 18.
    EXPECT_EQ(kz::eof_rows, 18);
    // open() overwrites the viewer's globals, so the first file's index and text buffer must be
    // released before the second file is opened.
    close();

    open("");
    show();
    EXPECT_EQ(screen_row(1), "**EOF**");
    view().column_offset = 40;
    show();
    EXPECT_EQ(screen_row(1), "") << "with the columns shifted the marker row is blank";
}

TEST_F(ViewRender, ColumnsShownAndBlanksLeftAlone) {
    std::string hundred;
    for (int i = 0; i < 100; i++) hundred += static_cast<char>('0' + i % 10);
    open(hundred + "\n" + "      \n" + "    indented\n" + std::string(90, 'a') + std::string(40, ' ') + "b\n");
    show();
    EXPECT_EQ(screen_row(1), hundred.substr(0, 80));
    EXPECT_EQ(screen_row(2), "");
    EXPECT_EQ(screen_row(3), "    indented");
    EXPECT_EQ(screen_row(4), std::string(80, 'a'));
    kz::shift_view(40);
    EXPECT_EQ(screen_row(1), hundred.substr(40, 60));
    EXPECT_EQ(screen_row(4), std::string(50, 'a')) << "the blanks at the right edge are not written";
    // 40 - 50 would be -10; the offset stops at 0.
    kz::shift_view(-50);
    EXPECT_EQ(view().column_offset, 0);
}

TEST_F(ViewRender, TheBlockIsBrightBetweenItsFirstAndLastNonBlank) {
    // "one" is in columns 2 to 4 and "two" in 7 to 9, so the two blanks between them are bright as
    // well, while the leading blanks and column 10 stay normal.
    open("  one  two\nthree\nfour\n");
    kz::block_first = 0;
    kz::block_last = 1;
    show();
    EXPECT_EQ(screen_attribute(1, 1), kz::ATTR_NORMAL);
    for (int c = 2; c <= 9; c++) EXPECT_EQ(screen_attribute(1, c), kz::ATTR_BRIGHT) << c;
    EXPECT_EQ(screen_attribute(1, 10), kz::ATTR_NORMAL);
    EXPECT_EQ(screen_attribute(2, 0), kz::ATTR_BRIGHT);
    EXPECT_EQ(screen_attribute(3, 0), kz::ATTR_NORMAL);
    kz::reset_block_marks();
}

TEST_F(ViewRender, DownStopsWithTheLastLineOnRowZero) {
    open(numbered_lines(10));
    show();
    for (int i = 0; i < 12; i++) kz::scroll_view(1);
    EXPECT_EQ(view().top_line, 9) << "the last line comes to row 0";
    EXPECT_EQ(kz::eof_rows, 22);
    kz::scroll_view(1);
    EXPECT_EQ(view().top_line, 9);
    EXPECT_EQ(window_rows(), expected(9, 10));
    kz::scroll_view(-5);
    EXPECT_EQ(view().top_line, 4);
    EXPECT_EQ(kz::eof_rows, 17);
    EXPECT_EQ(window_rows(), expected(4, 10));
    // A single step may go on with the marker in view, as the loop above shows, but a whole page
    // may not.
    kz::scroll_view(kz::view_steps.page_step);
    EXPECT_EQ(view().top_line, 4) << "PgDn does nothing with the marker on screen";
    kz::scroll_view(static_cast<int16_t>(-kz::view_steps.page_step));
    EXPECT_EQ(view().top_line, 0);
    EXPECT_EQ(kz::eof_rows, 13);
    EXPECT_EQ(window_rows(), expected(0, 10)) << "the marker on row 10";
    kz::scroll_view(-1);
    EXPECT_EQ(view().top_line, 0);
}

TEST_F(ViewRender, PgDnOverAFileOf23Lines) {
    open(numbered_lines(23));
    show();
    EXPECT_EQ(kz::eof_rows, 0);
    // The 23 lines fill the window exactly, so the marker is not yet on screen and the page move
    // is allowed. It ends one past the last line, with only the marker showing.
    kz::scroll_view(23);
    EXPECT_EQ(view().top_line, 23);
    EXPECT_EQ(window_rows(), expected(23, 23));
    kz::goto_line(0);
    EXPECT_EQ(window_rows(), expected(0, 23)) << "a move of 23 redraws the whole window";
}

TEST_F(ViewRender, MovesScrollAndDrawWhatComesIn) {
    open(numbered_lines(200));
    show();
    for (int d : {1, 3, 22, 23, -1, -22, -23, 50, -7, 100, -300}) {
        kz::scroll_view(d);
        int top = static_cast<int>(view().top_line);
        EXPECT_EQ(window_rows(), expected(top, 200)) << "after " << d;
    }
    kz::goto_line(178);
    EXPECT_EQ(window_rows(), expected(178, 200));
    EXPECT_EQ(kz::eof_rows, 1);
}

// The window reaches lines past every 16-bit count; only a top line whose
// window's last row would reach NO_LINE is refused.
TEST_F(ViewRender, LinesPast32767AreShownAndOnlyTheLastNumbersAreRefused) {
    open(numbered_lines(40000));
    show();
    kz::goto_line(39990);
    EXPECT_EQ(window_rows(), expected(39990, 40000));
    kz::scroll_view(-5000);
    EXPECT_EQ(window_rows(), expected(34990, 40000));
    close();

    open(numbered_lines(3));
    show();
    uint32_t highest = kz::max_top_line();
    EXPECT_EQ(highest, kz::NO_LINE - 1 - 22u);
    view().top_line = highest - 7;
    kz::eof_rows = 0;
    pc().push_key(units::ESC_KEY);
    uint32_t beeps = state().beeps;
    kz::scroll_view(10);
    EXPECT_EQ(view().top_line, highest - 7);
    EXPECT_EQ(state().beeps, beeps + 1) << "Maximum line number exceeded";
    kz::scroll_view(7);
    EXPECT_EQ(view().top_line, highest);
}

TEST_F(ViewRender, TheColumnOffsetStopsBeforeItsSumsOverflow) {
    open("short\n");
    show();
    // The shifts add up to 39960, more than a signed 16-bit number holds, so the offset has to
    // stop on the way.
    for (int i = 0; i < 40; i++) kz::shift_view(999);
    EXPECT_EQ(view().column_offset, kz::MAX_COLUMN_OFFSET);
    EXPECT_EQ(window_rows(0, 0), Rows{""});
    kz::shift_view(-32767);
    EXPECT_EQ(view().column_offset, 0);
    EXPECT_EQ(screen_row(1), "short");
}

}  // namespace
