// The frames of host/terminal/terminal_frame.h played on a model of an xterm-like
// terminal (cursor addressing, a scroll region, index and reverse index,
// SGR, UTF-8, wrapping after the last column): after every frame the model
// must show the page, cell for cell, whatever changed between two pages.
#include "host/terminal/terminal_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "host/terminal/cp437.h"
#include "machine/emulated/cell_characters.h"

namespace {

using host::PAGE_COLUMNS;

// The right half of a wide character in the model's cells.
constexpr char32_t RIGHT_HALF = 0xFFFFFFFF;

// One character position, and also the form of the pen: the pen's glyph is never used, since each
// glyph put on the screen brings its own.
struct ModelCell {
    char32_t glyph = U' ';
    bool bold = false;
    bool reverse = false;
    int foreground = -1;  // -1: the terminal's own
    int background = -1;
};

// Just what the frames send, and a failure for anything else.
class TerminalModel {
public:
    // The scroll region starts as the whole screen, rows 0 to lines - 1, with both margins inside
    // the region.
    TerminalModel(int lines, int columns) : lines_(lines), columns_(columns), cells_(lines * columns) {
        bottom_ = lines - 1;
    }
    // The screen, pen, margins and cursor last from one call to the next, as on a real terminal,
    // so a frame that relies on a wrong idea of the earlier ones shows up. A sequence must be
    // whole within bytes, because step() reads ahead for the rest of it.
    void play(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) i = step(bytes, i);
    }
    const ModelCell& at(int row, int column) const { return cells_[row * columns_ + column]; }
    int row() const { return row_; }
    int column() const { return column_; }
    bool cursor_shown() const { return cursor_shown_; }

private:
    size_t step(const std::string& b, size_t i) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (c == 0x1B) return escape(b, i + 1);
        if (c == '\n') {
            index();
            return i + 1;
        }
        if (c == '\r') {
            column_ = 0;
            pending_wrap_ = false;
            return i + 1;
        }
        EXPECT_GE(c, 0x20) << "a control code " << int(c);
        char32_t glyph = c;
        size_t length = 1;
        if (c >= 0xF0) {
            glyph = ((c & 0x07) << 18) | ((b[i + 1] & 0x3F) << 12) | ((b[i + 2] & 0x3F) << 6) | (b[i + 3] & 0x3F);
            length = 4;
        } else if (c >= 0xE0) {
            glyph = ((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F);
            length = 3;
        } else if (c >= 0xC0) {
            glyph = ((c & 0x1F) << 6) | (b[i + 1] & 0x3F);
            length = 2;
        }
        put(glyph);
        return i + length;
    }

    void put(char32_t glyph) {
        if (pending_wrap_) {
            column_ = 0;
            index();
            pending_wrap_ = false;
        }
        // A wide character takes two columns; writing over either half of
        // one blanks the other, as xterm does.
        int width = glyph >= 0x80 ? emulated::character_cells(glyph) : 1;
        EXPECT_TRUE(width == 1 || (width == 2 && column_ < columns_ - 1)) << "a wide character at the last column";
        for (int k = 0; k < width; k++) unpair(column_ + k);
        ModelCell& cell = cells_[row_ * columns_ + column_];
        cell = pen_;
        cell.glyph = glyph;
        if (width == 2) {
            column_++;
            cells_[row_ * columns_ + column_] = pen_;
            cells_[row_ * columns_ + column_].glyph = RIGHT_HALF;
        }
        if (column_ == columns_ - 1) {
            pending_wrap_ = true;
        } else {
            column_++;
        }
    }

    void unpair(int column) {
        ModelCell* row = &cells_[row_ * columns_];
        if (row[column].glyph == RIGHT_HALF) row[column - 1].glyph = U' ';
        if (column + 1 < columns_ && row[column + 1].glyph == RIGHT_HALF) row[column + 1].glyph = U' ';
    }

    // A line feed on the bottom margin scrolls just the region. Below the region it moves down as
    // far as the last line and then stays there.
    void index() {
        if (row_ == bottom_) {
            scroll(top_, bottom_, 1);
        } else if (row_ < lines_ - 1) {
            row_++;
        }
    }

    // Rows top to bottom move up by count (down when negative); the rows
    // that come in are blank in the pen's background, as with bce.
    void scroll(int top, int bottom, int count) {
        ModelCell blank;
        blank.background = pen_.background;
        // Rows move one step at a time, and the copying starts at the end the rows move towards,
        // so each row is read before it is overwritten.
        for (int n = 0; n < (count > 0 ? count : -count); n++) {
            if (count > 0) {
                for (int r = top; r < bottom; r++) copy_row(r + 1, r);
                fill_row(bottom, blank);
            } else {
                for (int r = bottom; r > top; r--) copy_row(r - 1, r);
                fill_row(top, blank);
            }
        }
    }
    void copy_row(int from, int to) {
        for (int c = 0; c < columns_; c++) cells_[to * columns_ + c] = cells_[from * columns_ + c];
    }
    void fill_row(int row, const ModelCell& cell) {
        for (int c = 0; c < columns_; c++) cells_[row * columns_ + c] = cell;
    }

    // i is the byte after ESC. The result is the index after the whole sequence.
    size_t escape(const std::string& b, size_t i) {
        if (b[i] == '(') return i + 2;  // the character set: always B
        if (b[i] == 'M') {
            // Reverse index is the mirror of index(): on the top margin the region moves down,
            // elsewhere the cursor goes up one row.
            if (row_ == top_) {
                scroll(top_, bottom_, -1);
            } else if (row_ > 0) {
                row_--;
            }
            return i + 1;
        }
        EXPECT_EQ(b[i], '[');
        i++;
        bool private_mode = b[i] == '?';
        if (private_mode) i++;
        // The list starts with one 0, so a control without numbers still has a first one: "[H"
        // gives {0}, and "[6;21H" gives {6, 21}.
        std::vector<int> numbers{0};
        for (; std::isdigit(static_cast<unsigned char>(b[i])) || b[i] == ';'; i++) {
            if (b[i] == ';') {
                numbers.push_back(0);
            } else {
                numbers.back() = numbers.back() * 10 + (b[i] - '0');
            }
        }
        char final = b[i];
        // The space comes before the final q of a cursor style, so both are skipped and the model
        // keeps no style.
        if (final == ' ') return i + 2;  // a cursor style
        control(private_mode, numbers, final);
        return i + 1;
    }

    void control(bool private_mode, const std::vector<int>& n, char final) {
        // Any control drops a pending wrap, a change of look too. A glyph sent right after such a
        // change at the end of a row lands on the last column again, not on the next row.
        pending_wrap_ = false;
        int first = n[0];
        if (private_mode) {
            EXPECT_TRUE(final == 'h' || final == 'l');
            // Other private modes are accepted without effect, such as the ?12l that comes before
            // ?25h in the show string.
            if (first == 25) cursor_shown_ = final == 'h';
            return;
        }
        switch (final) {
            case 'H':
                // Positions are sent counted from 1 and kept from 0, so "[6;21H" is row 5, column
                // 20. A missing number means the first row or column.
                row_ = first > 0 ? first - 1 : 0;
                column_ = n.size() > 1 ? n[1] - 1 : 0;
                ASSERT_TRUE(row_ >= 0 && row_ < lines_ && column_ >= 0 && column_ < columns_);
                return;
            case 'r':
                // Both margins must be sent. Setting them takes the cursor to the top left corner,
                // so a frame has to address the cursor again before it writes.
                top_ = first - 1;
                bottom_ = n[1] - 1;
                ASSERT_TRUE(top_ >= 0 && top_ < bottom_ && bottom_ < lines_);
                row_ = column_ = 0;
                return;
            case 'S':
                scroll(top_, bottom_, first);
                return;
            case 'T':
                scroll(top_, bottom_, -first);
                return;
            case 'm':
                // The numbers work in order, so "0;1;7" first resets the pen and then makes it
                // bold and reverse.
                for (int p : n) sgr(p);
                return;
            // Erases the whole screen in the pen's background and leaves the cursor where it is.
            // The erased cells have the terminal's own foreground, -1.
            case 'J': {
                ASSERT_EQ(first, 2);
                ModelCell blank;
                blank.background = pen_.background;
                for (ModelCell& cell : cells_) cell = blank;
                return;
            }
            default:
                ADD_FAILURE() << "an unknown control " << final;
        }
    }

    // Colours are kept as 0 to 15: 37 becomes 7 and 97 becomes 15. Numbers not listed here change
    // nothing.
    void sgr(int p) {
        if (p == 0) pen_ = ModelCell{};
        if (p == 1) pen_.bold = true;
        if (p == 7) pen_.reverse = true;
        if (p >= 30 && p <= 37) pen_.foreground = p - 30;
        if (p >= 90 && p <= 97) pen_.foreground = p - 90 + 8;
        if (p >= 40 && p <= 47) pen_.background = p - 40;
    }

    int lines_, columns_;
    std::vector<ModelCell> cells_;
    ModelCell pen_;
    int row_ = 0, column_ = 0;
    bool pending_wrap_ = false;
    // The scroll region, both rows included.
    int top_ = 0, bottom_ = 0;
    bool cursor_shown_ = true;
};

host::TerminalControls xterm_controls(bool colours) {
    host::TerminalControls c;
    c.move = "\x1b[%i%p1%d;%p2%dH";
    c.clear = "\x1b[H\x1b[2J";
    c.scroll_region = "\x1b[%i%p1%d;%p2%dr";
    c.scroll_up_one = "\n";
    c.scroll_down_one = "\x1bM";
    c.scroll_up_by = "\x1b[%p1%dS";
    c.scroll_down_by = "\x1b[%p1%dT";
    c.hide_cursor = "\x1b[?25l";
    c.show_cursor = "\x1b[?12l\x1b[?25h";
    c.cursor_styles[0] = "\x1b[1 q";
    c.cursor_styles[1] = "\x1b[3 q";
    c.colours = colours;
    c.back_colour_erase = true;
    c.unicode = true;
    for (int look = 0; look < host::LOOKS; look++) {
        bool bright = (look & host::LOOK_BRIGHT) != 0;
        c.looks[look] = std::string("\x1b(B\x1b[0") + (bright ? ";1" : "") +
                        ((look & host::LOOK_REVERSE) != 0 ? ";7" : "") + "m";
        if (colours) c.looks[look] += std::string(bright ? "\x1b[97m" : "\x1b[37m") + "\x1b[40m";
    }
    for (int b = 0; b < 256; b++) host::append_utf8(c.glyphs[b], host::cp437_glyph(static_cast<uint8_t>(b)));
    return c;
}

// Colours, the terminal's lines and columns, and the page's columns.
class FrameOnModel : public ::testing::TestWithParam<std::tuple<bool, int, int, int>> {
protected:
    FrameOnModel()
        : colours(std::get<0>(GetParam())),
          lines(std::get<1>(GetParam())),
          columns(std::get<2>(GetParam())),
          page_columns(std::get<3>(GetParam())),
          frame(xterm_controls(colours)),
          model(lines, columns),
          cells(static_cast<size_t>(rows) * page_columns * 2),
          characters(static_cast<size_t>(rows) * page_columns) {
        for (int i = 0; i < rows * page_columns; i++) {
            cells[i * 2] = ' ';
            cells[i * 2 + 1] = 0x07;
        }
    }

    std::string show() {
        host::PageView page{cells.data(), rows, cursor_row, cursor_column, cursor_shape, page_columns, characters.data()};
        std::string bytes = frame.frame(page, lines, columns);
        model.play(bytes);
        expect_page();
        return bytes;
    }

    void expect_page() {
        for (int r = 0; r < lines; r++) {
            for (int c = 0; c < columns; c++) {
                const ModelCell& cell = model.at(r, c);
                if (r >= rows || c >= page_columns) {
                    ASSERT_EQ(cell.glyph, U' ') << r << "," << c;
                    continue;
                }
                uint8_t character = cells[(r * page_columns + c) * 2];
                uint8_t attribute = cells[(r * page_columns + c) * 2 + 1];
                int look = host::look_of(attribute);
                ASSERT_EQ(cell.glyph, expected_glyph(r, c, character)) << r << "," << c;
                bool blank = !colours && cell.glyph == U' ' && look == 0;
                // A wide character's right half is in the look of its left.
                if (blank || cell.glyph == RIGHT_HALF) continue;
                ASSERT_EQ(cell.bold, (look & host::LOOK_BRIGHT) != 0) << r << "," << c;
                ASSERT_EQ(cell.reverse, (look & host::LOOK_REVERSE) != 0) << r << "," << c;
                if (colours) {
                    ASSERT_EQ(cell.foreground, (look & host::LOOK_BRIGHT) != 0 ? 15 : 7) << r << "," << c;
                    ASSERT_EQ(cell.background, 0) << r << "," << c;
                }
            }
        }
        ASSERT_EQ(model.row(), cursor_row);
        ASSERT_EQ(model.column(), cursor_column);
        ASSERT_EQ(model.cursor_shown(), host::cursor_look(cursor_shape) != host::CursorLook::Hidden);
    }

    // What the terminal is to show for the cell: its own character (a
    // wide one's right half beside it, a half without its other half or a
    // control as a blank or "?"), else its byte's glyph.
    char32_t expected_glyph(int r, int c, uint8_t character) const {
        const uint32_t* own = characters.data() + r * page_columns;
        auto whole_pair = [&](int at) {
            return at >= 0 && own[at] != 0 && own[at] != emulated::CELL_TAIL && emulated::character_cells(own[at]) == 2 &&
                   at + 1 < page_columns && own[at + 1] == emulated::CELL_TAIL;
        };
        if (own[c] == 0) return host::cp437_glyph(character);
        if (own[c] == emulated::CELL_TAIL) return whole_pair(c - 1) ? RIGHT_HALF : U' ';
        if (emulated::character_cells(own[c]) == 2 && !whole_pair(c)) return U' ';
        return own[c] < 0xA0 ? U'?' : own[c];
    }

    // Now and then a character of the cell's own: a wide one with its right
    // half, one of one cell, a control, a half alone.
    void fill_row(int row, std::mt19937& random) {
        for (int c = 0; c < page_columns; c++) {
            uint32_t r = random();
            cells[(row * page_columns + c) * 2] = static_cast<uint8_t>(r % 4 == 0 ? ' ' : r >> 8);
            cells[(row * page_columns + c) * 2 + 1] = ATTRIBUTES[(r >> 16) % 4];
            characters[row * page_columns + c] = 0;
        }
        for (int k = 0; k < 3; k++) put_character(row, static_cast<int>(random() % page_columns), random);
    }

    void put_character(int row, int column, std::mt19937& random) {
        static constexpr uint32_t OWN[] = {0x65E5, 0x0142, 0x1F600, 0x0085, emulated::CELL_TAIL, 0};
        uint32_t c = OWN[random() % 6];
        uint32_t* own = characters.data() + row * page_columns;
        own[column] = c;
        if (c != emulated::CELL_TAIL && emulated::character_cells(c) == 2 && column + 1 < page_columns && random() % 4 != 0) {
            own[column + 1] = emulated::CELL_TAIL;
        }
    }

    // Rows top to bottom move up by count (down when negative), new rows in.
    void scroll(int top, int bottom, int count, std::mt19937& random) {
        uint8_t* base = cells.data();
        size_t row_bytes = page_columns * 2;
        int n = count > 0 ? count : -count;
        size_t kept = static_cast<size_t>(bottom - top + 1 - n) * row_bytes;
        uint32_t* own = characters.data();
        size_t row_characters = page_columns;
        size_t kept_characters = static_cast<size_t>(bottom - top + 1 - n) * row_characters;
        if (count > 0) {
            std::memmove(base + top * row_bytes, base + (top + n) * row_bytes, kept);
            std::memmove(own + top * row_characters, own + (top + n) * row_characters, kept_characters * 4);
            for (int r = bottom - n + 1; r <= bottom; r++) fill_row(r, random);
        } else {
            std::memmove(base + (top + n) * row_bytes, base + top * row_bytes, kept);
            std::memmove(own + (top + n) * row_characters, own + top * row_characters, kept_characters * 4);
            for (int r = top; r < top + n; r++) fill_row(r, random);
        }
    }

    static constexpr uint8_t ATTRIBUTES[4] = {0x07, 0x0F, 0x70, 0x78};
    bool colours;
    int lines, columns, page_columns;
    int rows = lines < host::PAGE_MAX_ROWS ? lines : host::PAGE_MAX_ROWS;
    host::TerminalFrame frame;
    TerminalModel model;
    std::vector<uint8_t> cells;
    std::vector<uint32_t> characters;
    uint8_t cursor_row = 0, cursor_column = 0;
    uint16_t cursor_shape = 0x0607;
};

TEST_P(FrameOnModel, EveryFrameLeavesThePageShownAndAnUnchangedPageSendsNothing) {
    std::mt19937 random(24);
    show();
    for (int r = 0; r < rows; r++) fill_row(r, random);
    show();
    for (int step = 0; step < 300; step++) {
        uint32_t what = random() % 7;
        int top = static_cast<int>(random() % static_cast<uint32_t>(rows - 2));
        int bottom = top + 2 + static_cast<int>(random() % static_cast<uint32_t>(rows - top - 2));
        int span = bottom - top;
        int count = 1 + static_cast<int>(random() % static_cast<uint32_t>(span));
        if (what == 0) scroll(top, bottom, count, random);
        if (what == 1) scroll(top, bottom, -count, random);
        if (what == 2) fill_row(top, random);
        if (what == 3) cells[(top * page_columns + random() % page_columns) * 2] ^= 0x41;
        if (what == 4)
            cells[(bottom * page_columns + random() % page_columns) * 2 + 1] = ATTRIBUTES[random() % 4];
        if (what == 6) put_character(top, static_cast<int>(random() % page_columns), random);
        if (what == 5) {
            scroll(top, bottom, 1, random);
            cells[(rows - 1) * page_columns * 2 + page_columns * 2 - 2] = '9';
        }
        cursor_row = static_cast<uint8_t>(random() % static_cast<uint32_t>(rows));
        cursor_column = static_cast<uint8_t>(random() % page_columns);
        cursor_shape = step % 7 == 0 ? 0x2007 : 0x0607;
        // A clear now and then, after the terminal was written over behind
        // the frame's back (as a resize or a stop leaves it).
        if (step % 50 == 49) {
            model.play("\x1b[1;1H\x1b[0;7mjunk\x1b[9;9Hjunk");
            frame.clear();
        }
        show();
        if (HasFatalFailure()) FAIL() << "at step " << step;
        EXPECT_EQ(show(), "") << "at step " << step;
    }
}

TEST_P(FrameOnModel, AScrolledWindowGoesAsAScrollAndItsNewRow) {
    std::mt19937 random(7);
    for (int r = 0; r < rows; r++) fill_row(r, random);
    size_t whole = show().size();
    // Rows 0 and rows - 1 stay where they are, as fixed lines around a list. Only one row of the
    // page is new, so a fifth of the whole page's bytes is a generous limit, yet a full redraw
    // would break it.
    scroll(1, rows - 2, 1, random);
    size_t down = show().size();
    scroll(1, rows - 2, -1, random);
    size_t up = show().size();
    EXPECT_LT(down * 5, whole) << "one Down";
    EXPECT_LT(up * 5, whole) << "one Up";
}

INSTANTIATE_TEST_SUITE_P(Terminals, FrameOnModel,
                         ::testing::Values(std::make_tuple(true, 25, 80, 80), std::make_tuple(false, 25, 80, 80),
                                           std::make_tuple(true, 40, 100, 80), std::make_tuple(false, 24, 132, 80),
                                           std::make_tuple(true, 40, 100, 100), std::make_tuple(false, 30, 200, 200),
                                           std::make_tuple(true, 25, 133, 133)));

// A page that gains or loses columns (a terminal made wider or narrower) is
// drawn whole, every cell in its place, the new ones too.
TEST(Frame, APageOfOtherColumnsIsDrawnAnew) {
    host::TerminalFrame frame(xterm_controls(false));
    TerminalModel model(25, 200);
    std::vector<uint8_t> cells(25 * 200 * 2, 0x07);
    for (int width : {80, 200, 120}) {
        SCOPED_TRACE(width);
        for (int i = 0; i < 25 * width; i++) cells[i * 2] = static_cast<uint8_t>('a' + (i % width) % 26);
        model.play(frame.frame({cells.data(), 25, 0, 0, 0x0007, width}, 25, 200));
        for (int r = 0; r < 25; r++) {
            for (int c = 0; c < width; c++) ASSERT_EQ(model.at(r, c).glyph, char32_t('a' + c % 26)) << r << "," << c;
        }
    }
}

// Compares the bytes themselves, since the model always delays its wrap and cannot act as a
// terminal that wraps at the corner.
TEST(Frame, TheCursorStyleGoesOnceAndTheLastCellOfAWrappingTerminalWithTheMarginsOff) {
    host::TerminalControls controls = xterm_controls(false);
    controls.wraps_at_corner = true;
    controls.margins_off = "<off>";
    controls.margins_on = "<on>";
    host::TerminalFrame frame(controls);
    std::vector<uint8_t> cells(25 * PAGE_COLUMNS * 2, 0x07);
    for (size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ';
    // The character byte of the last cell: 25 * 80 * 2 = 4000 bytes, so offset 3998.
    cells[cells.size() - 2] = 'Z';
    host::PageView page{cells.data(), 25, 0, 0, 0x0007};
    std::string first = frame.frame(page, 25, PAGE_COLUMNS);
    EXPECT_NE(first.find("<off>Z<on>"), std::string::npos) << first;
    EXPECT_NE(first.find("\x1b[1 q"), std::string::npos);
    EXPECT_TRUE(frame.style_sent());
    page.cursor_column = 5;
    // Only the cursor has moved, so its address is all that goes out: row 0, column 5 is "1;6",
    // with no second style.
    EXPECT_EQ(frame.frame(page, 25, PAGE_COLUMNS), "\x1b[1;6H");
    controls.margins_off.clear();
    // A new frame has sent nothing yet and would draw the whole page, so a missing Z means that
    // the corner was left out.
    host::TerminalFrame plain(controls);
    EXPECT_EQ(plain.frame(page, 25, PAGE_COLUMNS).find('Z'), std::string::npos) << "the corner would scroll";
}

}  // namespace
