// Screen primitives over the BIOS services: the video configuration, the
// string writer's tabs, line feeds and scroll, and the keyboard's pending
// scan code.
#include <string>

#include "kz/screen/key_codes.h"
#include "kz/screen/screen.h"
#include "tests/harness/keys.h"
#include "tests/units/emulated_fixture.h"

namespace {

// The screen's rows come from the machine, as the start-up takes them.
class Screen : public units::EmulatedFixture {
protected:
    // The configuration is taken anew for each test, because the last case of the equipment word
    // test leaves the monochrome one in kz::video_config.
    Screen() { kz::init_video_config(); }
    std::string row(int r) { return screen_row(r); }
    uint8_t attribute(int r, int c) { return screen_attribute(r, c); }
    std::pair<int, int> cursor() { return {state().cursor_row, state().cursor_column}; }
};

TEST_F(Screen, VideoConfigFollowsTheEquipmentWord) {
    struct Case {
        uint16_t video_bits;
        uint16_t segment, block, underline, hidden;
    } cases[] = {
        {0x00, 0xB800, 0x0007, 0x0607, 0x2007},
        {0x10, 0xB800, 0x0007, 0x0607, 0x2007},
        {0x20, 0xB800, 0x0007, 0x0607, 0x2007},
        {0x30, 0xB000, 0x000D, 0x0C0D, 0x400D},
    };
    for (const Case& c : cases) {
        // 4041h has bits 4 and 5 clear, so the OR gives exactly the case's display: 4041h with 30h
        // is 4071h.
        pc().set_equipment(static_cast<uint16_t>(0x4041 | c.video_bits));
        // This must follow the new equipment word and come before the shapes are set, since the
        // same three constants give other scan lines on the monochrome display.
        kz::init_video_config();
        EXPECT_EQ(kz::video_config.text_segment, c.segment);
        kz::set_cursor_shape(kz::CURSOR_BLOCK);
        EXPECT_EQ(state().cursor_shape, c.block);
        kz::set_cursor_shape(kz::CURSOR_UNDERLINE);
        EXPECT_EQ(state().cursor_shape, c.underline);
        kz::set_cursor_shape(kz::CURSOR_HIDDEN);
        EXPECT_EQ(state().cursor_shape, c.hidden);
    }
}

// A tab on a multiple of eight moves a full eight columns, 8 to 16. From 77 the cursor ends at 80,
// one past the last column, and does not wrap to the next row.
TEST_F(Screen, TabsMoveToTheNextMultipleOfEightWithoutWriting) {
    struct Case {
        uint8_t from, to;
    } cases[] = {{0, 8}, {7, 8}, {8, 16}, {77, 80}};
    for (const Case& c : cases) {
        kz::set_cursor(5, 0);
        // The row is full of x, so a tab that wrote blanks on its way would leave a gap. The tab
        // itself is written in bright, so a cell that is still normal shows that its attribute was
        // not touched either.
        kz::fill_chars('x', 80, kz::ATTR_NORMAL);
        kz::set_cursor(5, c.from);
        kz::write_string("\t", kz::ATTR_BRIGHT);
        EXPECT_EQ(cursor(), std::make_pair(5, static_cast<int>(c.to)));
        EXPECT_EQ(row(5), std::string(80, 'x'));
        EXPECT_EQ(attribute(5, c.from), kz::ATTR_NORMAL);
    }
}

TEST_F(Screen, CarriageReturnShowsAndLineFeedStartsTheNextRow) {
    kz::set_cursor(2, 3);
    // A goes to column 3, the carriage return takes a cell of its own at column 4 and B follows at
    // 5. The line feed moves down and also back to column 0, which is why C starts row 3 and the
    // cursor ends at column 1.
    kz::write_string("A\rB\nC", kz::ATTR_BRIGHT);
    EXPECT_EQ(row(2), "   A\rB");
    EXPECT_EQ(row(3), "C");
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
    EXPECT_EQ(attribute(2, 4), kz::ATTR_BRIGHT);
}

TEST_F(Screen, LineFeedOnTheLastRowScrollsTheScreen) {
    kz::set_cursor(0, 0);
    kz::write_string("top", kz::ATTR_NORMAL);
    kz::set_cursor(24, 0);
    // The line feed on row 24 moves the screen up by one: "top" is lost from row 0, "bottom" goes
    // to row 23, and "new" is written on the row that came in.
    kz::write_string("bottom\nnew", kz::ATTR_NORMAL);
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(row(23), "bottom");
    EXPECT_EQ(row(24), "new");
    EXPECT_EQ(cursor(), std::make_pair(24, 3));
    kz::write_string("\n", kz::ATTR_NORMAL);
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(cursor(), std::make_pair(24, 0));
}

// The BIOS teletype blanks the row that scrolls in with the attribute of the
// cell under the cursor on the last row, as the console output also finds it.
TEST_F(Screen, TheRowThatScrollsInTakesTheAttributeUnderTheCursor) {
    // The order matters. In the second pass row 24 is still bright from the first, except for the
    // two cells of F1, so a normal row can only come from those cells, and not from column 2,
    // where writing F1 left the cursor. The first pass shows that the attribute passed with the
    // line feed is not the one used.
    for (uint16_t under : {kz::ATTR_BRIGHT, kz::ATTR_NORMAL}) {
        kz::set_cursor(24, 0);
        kz::write_string("F1", under);
        kz::write_string("\n", kz::ATTR_NORMAL);
        EXPECT_EQ(row(23), "F1");
        EXPECT_EQ(row(24), "");
        for (int column : {0, 40, 79}) EXPECT_EQ(attribute(24, column), under) << column;
    }
}

TEST_F(Screen, EmptyWritesLeaveTheCursor) {
    kz::set_cursor(7, 9);
    kz::write_string("", kz::ATTR_NORMAL);
    // The count rules, not the text: with a count of 0 nothing of "ABC" is written.
    kz::write_chars("ABC", 0, kz::ATTR_NORMAL);
    EXPECT_EQ(cursor(), std::make_pair(7, 9));
    // Unlike write_string, write_chars puts a tab on the screen as a character: three cells from
    // column 9 leave the cursor at 12.
    kz::write_chars("A\tB", 3, kz::ATTR_BRIGHT);
    EXPECT_EQ(row(7), "         A\tB");
    EXPECT_EQ(cursor(), std::make_pair(7, 12));
}

TEST_F(Screen, ClearAndScrollKeepTheCursor) {
    for (uint8_t r = 3; r <= 5; r++) {
        kz::set_cursor(r, 0);
        kz::write_string(r == 3 ? "three" : r == 4 ? "four" : "five", kz::ATTR_BRIGHT);
    }
    // The cursor is set outside rows 3 to 5, at a place that none of the later calls names, so the
    // last check sees if one of them moves it and does not put it back.
    kz::set_cursor(1, 1);
    // Down by one within rows 3 to 5 pushes "five" out and blanks row 3. The scroll up that
    // follows brings "three" back, but row 5 comes in blank, since a scroll does not keep what it
    // drops.
    kz::scroll_rows(kz::SCROLL_DOWN, 3, 5, 1);
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(row(4), "three");
    EXPECT_EQ(row(5), "four");
    kz::scroll_rows(kz::SCROLL_UP, 3, 5, 1);
    EXPECT_EQ(row(3), "three");
    EXPECT_EQ(row(5), "");
    kz::clear_rows(3, 4);
    EXPECT_EQ(row(3), "");
    // "three" was written in bright, so the normal attribute here comes from the clearing.
    EXPECT_EQ(attribute(3, 0), kz::ATTR_NORMAL);
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

TEST_F(Screen, ExtendedKeysArriveInTwoValues) {
    pc().push_key(kz::key_word(kz::SCAN_DOWN));
    pc().push_key(kz::BREAK_KEY_WORD);  // neither character nor scan code
    pc().push_key(harness::key_word_for('a'));
    EXPECT_TRUE(kz::key_ready());
    EXPECT_EQ(kz::read_key(), 0);
    // The scan code is pending: ready although the buffer holds another key.
    EXPECT_TRUE(kz::key_ready());
    EXPECT_EQ(kz::read_key(), kz::SCAN_DOWN);
    EXPECT_EQ(kz::read_key(), 'a') << "Ctrl-Break's word is no key";
    EXPECT_FALSE(kz::key_ready());
}

TEST_F(Screen, CtrlBreakIsNoKeyAndNoPendingScanCode) {
    // After Ctrl-Break, "?" is "?", not the scan code of F5.
    pc().push_key(kz::BREAK_KEY_WORD);
    pc().push_key(harness::key_word_for('?'));
    EXPECT_EQ(kz::read_key(), '?');
    pc().push_key(kz::BREAK_KEY_WORD);
    EXPECT_FALSE(kz::key_ready()) << "a buffer that holds only Ctrl-Break's word holds no key";
    EXPECT_FALSE(pc().key_waiting());
    pc().push_key(kz::BREAK_KEY_WORD);
    pc().push_key(kz::key_word(kz::SCAN_UP));
    EXPECT_TRUE(kz::key_ready());
    EXPECT_EQ(kz::read_key(), 0);
    EXPECT_EQ(kz::read_key(), kz::SCAN_UP);
}

TEST_F(Screen, PendingScanCodeMakesKeyReadyWithAnEmptyBuffer) {
    pc().push_key(kz::key_word(kz::SCAN_F5));
    EXPECT_EQ(kz::read_key(), 0);
    EXPECT_FALSE(pc().key_waiting());
    EXPECT_TRUE(kz::key_ready());
    EXPECT_EQ(kz::read_key(), kz::SCAN_F5);
    EXPECT_FALSE(kz::key_ready());
}

TEST_F(Screen, BeepWritesNothing) {
    kz::set_cursor(4, 4);
    kz::beep();
    EXPECT_EQ(state().beeps, 1u);
    EXPECT_EQ(cursor(), std::make_pair(4, 4));
    EXPECT_EQ(row(4), "");
}

}  // namespace
