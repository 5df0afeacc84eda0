// The line index and the line fetch: line starts as the index finds them at
// every size of its memory, blocks of the text buffer, long counts, and
// lines as they are shown.
#include <string>
#include <vector>

#include "kz/screen/prompts.h"
#include "kz/core/heap.h"
#include "kz/viewer/text_view.h"
#include "machine/far_memory.h"
#include "tests/units/viewer_fixture.h"

namespace {

using Lengths = std::vector<uint32_t>;
using Lines = std::vector<std::string>;

class LineIndex : public units::ViewerFixture {
protected:
    Lines all_lines() {
        Lines out;
        uint32_t lines = kz::count_all_lines();
        for (uint32_t n = 0; n < lines; n++) out.push_back(line(n));
        return out;
    }
};

constexpr uint16_t F5_KEY = 0x3F00;

// Lines of lengths that vary, empty ones and tabs among them, and the byte
// position where each starts (one more: the end of the text).
struct Text {
    std::string bytes;
    std::vector<uint32_t> starts;
};

Text varied_lines(uint32_t count) {
    Text t;
    for (uint32_t i = 0; i < count; i++) {
        t.starts.push_back(static_cast<uint32_t>(t.bytes.size()));
        t.bytes += i % 7 == 3 ? "" : "L" + std::to_string(i) + std::string(i % 37, i % 5 == 0 ? '\t' : '.');
        t.bytes += i % 11 == 4 ? "\r\n" : "\n";
    }
    t.starts.push_back(static_cast<uint32_t>(t.bytes.size()));
    return t;
}

// The lengths count bytes of the file, including the carriage return and line feed, while the
// lines hold the text after tabs, control characters and trailing blanks are dealt with. "AB\r\n"
// therefore has length 4 but shows as "AB\n", and a last line without a line feed is shown with
// one.
struct IndexCase {
    const char* what;
    std::string bytes;
    Lengths lengths;
    Lines lines;
};

const std::string CR_LF = "\r\n";

TEST_F(LineIndex, LinesAsRecordedAndShown) {
    const IndexCase cases[] = {
        {"empty file", "", {}, {}},
        {"one line with its line feed", "A\n", {2}, {"A\n"}},
        {"one line without", "A", {1}, {"A\n"}},
        {"a line feed alone", "\n", {1}, {"\n"}},
        {"CR LF", "AB\r\nC\r\n", {4, 3}, {"AB\n", "C\n"}},
        {"a lone CR", "A\rB\n", {4}, {"A\x7fMB\n"}},
        {"a CR at the end of the text", "A\r", {2}, {"A\x7fM\n"}},
        {"tab at column 0", "\tX\n", {3}, {"        X\n"}},
        {"tab at column 5", "12345\tX\n", {8}, {"12345   X\n"}},
        {"tab at column 8", "12345678\tX\n", {11}, {"12345678        X\n"}},
        {"control characters", "\x01\x1b\n", {3}, {"\x7f" "A\x7f[\n"}},
        {"high bytes as they are", "\xc1\xe2\xff\n", {4}, {"\xc1\xe2\xff\n"}},
        {"8Dh before a line feed is a letter", "A\x8d\n", {3}, {"A\x8d\n"}},
        {"8Ah does not end a line", "A\x8a" "B\n", {4}, {"A\x8a" "B\n"}},
        {"trailing blanks", "AB   \nC\t\n", {6, 3}, {"AB\n", "C\n"}},
        {"text ends at 1Ah", "A\nB\x1a" "C\nD\n", {2, 1}, {"A\n", "B\n"}},
        {"1Ah first", "\x1a" "A\n", {}, {}},
        {"9Ah is no end", "A\x9a" "B", {3}, {"A\x9a" "B\n"}},
    };
    for (const IndexCase& c : cases) {
        open(c.bytes);
        EXPECT_EQ(lengths(), c.lengths) << c.what;
        EXPECT_EQ(all_lines(), c.lines) << c.what;
        EXPECT_EQ(kz::count_all_lines(), c.lines.size()) << c.what;
        EXPECT_FALSE(kz::lines_may_follow()) << c.what;
        EXPECT_EQ(line(kz::counted_lines()), "\n") << c.what << ": past the end";
        close();
    }
}

// The 7-bit view clears bit 7 before anything else: high bytes become
// letters, and those that become control characters are expanded as they.
TEST_F(LineIndex, TheSevenBitViewClearsBitSevenFirst) {
    const IndexCase cases[] = {
        {"high bytes lose the top bit", "\xc1\xe2\n", {3}, {"Ab\n"}},
        {"8Dh before a line feed", "A\x8d\n", {3}, {"A\n"}},
        {"8Dh elsewhere", "A\x8d" "B\n", {4}, {"A\x7fMB\n"}},
        {"8Ah does not end a line", "A\x8a" "B\n", {4}, {"A\x7fJB\n"}},
        {"89h is a tab", "\x89X\n", {3}, {"        X\n"}},
        {"A0h trailing is a blank", "A\xa0\n", {3}, {"A\n"}},
    };
    kz::seven_bit_view = true;
    for (const IndexCase& c : cases) {
        open(c.bytes);
        EXPECT_EQ(lengths(), c.lengths) << c.what;
        EXPECT_EQ(all_lines(), c.lines) << c.what;
        close();
    }
    kz::seven_bit_view = false;
}

// Read as UTF-8 in a terminal, a character takes the cells the terminal
// gives it: its byte of code page 437, or a cell of its own
// (machine::CHARACTER_CELL with the character beside it, CHARACTER_TAIL
// after it for a wide one); a combining mark takes none; bytes that are no
// whole character show as they are.
TEST_F(LineIndex, UtfEightCharactersTakeTheirCells) {
    const IndexCase cases[] = {
        {"two-byte characters", "\xc3\xa9\xc3\x9f\n", {5}, {"\x82\xe1\n"}},
        {"three bytes, with and without a byte", "\xe2\x95\x90\xe2\x82\xac\n", {7}, {"\xcd\x01\n"}},
        {"four bytes, two cells", "\xf0\x9f\x98\x80" "A\n", {6}, {"\x01\x02" "A\n"}},
        {"a wide character and a combining mark", "\xe6\x97\xa5" "e\xcc\x81\n", {7}, {"\x01\x02" "e\n"}},
        {"a tab after a character", "\xc3\xa9\tX\n", {5}, {"\x82       X\n"}},
        {"a tab after a wide character", "\xe6\x97\xa5\tX\n", {6}, {"\x01\x02      X\n"}},
        {"a lead byte before a line feed", "A\xc3\n", {3}, {"A\xc3\n"}},
        {"a sequence cut by the line feed", "\xe2\x95\nB\n", {3, 2}, {"?\n", "B\n"}},
        {"a sequence cut by 1Ah", "A\xe2\x95\x1a", {3}, {"A?\n"}},
        {"continuation bytes alone", "\x80\xbf\n", {3}, {"\x80\xbf\n"}},
    };
    pc().set_shown_in_terminal(true);
    kz::utf8_text = true;
    for (const IndexCase& c : cases) {
        open(c.bytes);
        EXPECT_EQ(lengths(), c.lengths) << c.what;
        EXPECT_EQ(all_lines(), c.lines) << c.what;
        close();
    }
    open("x\xe6\x97\xa5\xe2\x82\xac\n");
    kz::fetch_line_at(view(), 0);
    EXPECT_EQ(kz::line_buffer.line_characters[1], 0x65E5u);
    EXPECT_EQ(kz::line_buffer.line_characters[3], 0x20ACu);
    close();
    kz::seven_bit_view = true;
    open("\xc3\xa9\n");
    EXPECT_EQ(all_lines(), (Lines{"C)\n"})) << "the 7-bit view reads bytes, not characters";
    close();
    kz::seven_bit_view = false;
    pc().set_shown_in_terminal(false);
    open("\xc3\xa9\n");
    EXPECT_EQ(all_lines(), (Lines{"\xc3\xa9\n"})) << "without a terminal the bytes are code page 437's";
    close();
    kz::utf8_text = false;
}

// A line end at each place of the first words of a block, after bytes that
// are one bit away from a line feed or 1Ah.
TEST_F(LineIndex, ALineEndAtEveryPlaceOfTheEightByteScan) {
    const std::string near = "\x0b\x1b\x8a\x9a\x0e\x1e\x2a\x3a";
    // Lengths 0 to 19 put the line end at each of the eight places at least twice, in the first
    // group of eight and in later ones.
    for (uint32_t before = 0; before < 20; before++) {
        std::string filler;
        for (uint32_t i = 0; i < before; i++) filler += near[i % near.size()];
        open(filler + "\nZ\n");
        EXPECT_EQ(lengths(), (Lengths{before + 1, 2})) << before << " bytes before a line feed";
        close();
        // 1Ah is not counted in the length, unlike the line feed above. With no bytes before it
        // there is no line at all, hence the empty list.
        open(filler + "\x1a" "Z\n");
        EXPECT_EQ(lengths(), before == 0 ? Lengths{} : Lengths{before}) << before << " bytes before 1Ah";
        close();
    }
}

// From a room of two marks to the most the viewer takes, every line is
// found at the same byte position, whichever line was found before it, and
// the marks never take more than their room.
TEST_F(LineIndex, EveryLineAtTheSamePlaceAtEveryMemorySize) {
    const uint32_t LINES = 5000;
    Text t = varied_lines(LINES);
    std::vector<uint32_t> order;
    for (uint32_t n = 0; n <= LINES; n++) order.push_back(n);
    for (uint32_t n = LINES; n-- > 0;) order.push_back(n);
    for (uint32_t k = 0; k < 400; k++) order.push_back((k * 2654435761u) % (LINES + 1));
    for (uint32_t room : {2u, 4u, 8u, 16u, 63u, 64u, 65u, 128u, 1024u, 8192u, 0u}) {
        open(t.bytes, 512, 0, room);
        EXPECT_EQ(kz::count_all_lines(), LINES) << room;
        const kz::LineMarks& m = kz::viewed_file.marks;
        if (room != 0) {
            EXPECT_LE(m.capacity, room) << room;
        }
        EXPECT_GE(uint64_t{m.capacity} * m.stride, LINES) << room;
        EXPECT_EQ(m.block == machine::NO_FAR_BLOCK, m.capacity <= kz::NEAR_MARKS) << room;
        for (uint32_t n : order) {
            ASSERT_EQ(kz::line_start(view(), n), t.starts[n]) << "line " << n << " with room " << room;
        }
        EXPECT_EQ(line(4999).substr(0, 5), "L4999") << room;
        EXPECT_EQ(line(1234).substr(0, 5), "L1234") << room;
        close();
    }
}

// The count runs only as far as the lines asked for; lines asked for later
// count on from there, and the starts found are the same.
TEST_F(LineIndex, TheCountGoesOnlyAsFarAsTheLinesAsked) {
    Text t = varied_lines(3000);
    open(t.bytes, 512, 0, 16);
    EXPECT_TRUE(kz::reach_line(22));
    EXPECT_LT(kz::counted_lines(), 200u) << "a window's lines need a block or two";
    EXPECT_TRUE(kz::lines_may_follow());
    EXPECT_EQ(kz::line_start(view(), 22), t.starts[22]);
    EXPECT_TRUE(kz::reach_line(2999));
    EXPECT_FALSE(kz::reach_line(3000));
    EXPECT_FALSE(kz::lines_may_follow());
    EXPECT_EQ(kz::line_start(view(), 2999), t.starts[2999]);
    EXPECT_EQ(kz::line_start(view(), 3000), t.bytes.size()) << "the line after the last starts at the end";
}

TEST_F(LineIndex, LinesOver1024BytesBringTheMessageAndKeepTheirLength) {
    uint32_t beeps = state().beeps;
    open(std::string(1023, 'a') + "\n" + "NEXT\n");
    EXPECT_EQ(lengths(), (Lengths{1024, 5}));
    EXPECT_EQ(state().beeps, beeps) << "1,024 bytes with the line feed: no message";
    close();

    open(std::string(1024, 'b') + "\nNEXT\n" + std::string(20000, 'c') + "\nLAST\n", 0, 2);
    EXPECT_EQ(lengths(), (Lengths{1025, 5, 20001, 5})) << "a line over 16,511 bytes keeps its true length";
    EXPECT_EQ(state().beeps, beeps + 2) << "one message for each long line, as the count passes it";
    EXPECT_EQ(line(0), std::string(1024, 'b') + "\n") << "1,024 columns are all shown";
    EXPECT_EQ(line(1), "NEXT\n");
    std::string cut = line(2);
    EXPECT_EQ(cut, std::string(1025, 'c')) << "cut after the column above 1,024, with no line feed";
    EXPECT_EQ(line(3), "LAST\n");
    EXPECT_EQ(state().beeps, beeps + 2) << "a line counted once is never counted again";
}

TEST_F(LineIndex, BlocksOfTheTextBuffer) {
    // A carriage return at the end of one block, its line feed at the start
    // of the next.
    std::string text = std::string(511, 'a') + "\r\nB\n";
    open(text, 512);
    EXPECT_EQ(line(0), std::string(511, 'a') + "\n");
    EXPECT_EQ(line(1), "B\n");
    close();

    open(std::string(511, 'x') + "\n", 512);
    EXPECT_EQ(kz::count_all_lines(), 1u) << "a file of exactly S bytes is one block";
    folder.write("T.TXT", "changed");
    EXPECT_EQ(line(0), std::string(511, 'x') + "\n") << "and is never read again";
    close();

    open(std::string(511, 'y') + "\nZ", 512);
    EXPECT_EQ(line(1), "Z\n") << "S + 1 bytes are two blocks";
    EXPECT_EQ(line(0), std::string(511, 'y') + "\n");
    close();

    // The text ends in a carriage return that makes its line long: the look
    // for a line feed after it reaches the end of the file, and the block
    // must still be there when the line is fetched again.
    open(std::string(1024, 'q') + "\r", 2048, 1);
    std::string long_line = std::string(1024, 'q') + "\x7fM";
    EXPECT_EQ(line(0), long_line);
    EXPECT_EQ(line(0), long_line) << "fetched a second time";
    close();

    // Lines in many blocks, fetched out of order.
    std::string many;
    for (int i = 0; i < 300; i++) many += "line " + std::to_string(i) + " " + std::string(i % 17, '-') + "\n";
    open(many, 512);
    for (uint32_t n : {299u, 0u, 150u, 151u, 149u, 37u, 298u}) {
        std::string expected = "line " + std::to_string(n) + (n % 17 != 0 ? " " + std::string(n % 17, '-') : "");
        EXPECT_EQ(line(n), expected + "\n") << n;
    }
}

// Without far memory the marks live in the data segment, and a file of
// many more lines than they hold is still counted and reached whole.
TEST_F(LineIndex, WithoutFarMemoryEveryLineIsStillReached) {
    pc().set_extended_memory(0);
    machine::FarBlock taken = machine::far_allocate(machine::far_largest());
    ASSERT_NE(taken, machine::NO_FAR_BLOCK);
    ASSERT_EQ(machine::far_largest(), 0u);
    std::string text;
    for (int i = 0; i < 60000; i++) {
        char row[64];
        std::snprintf(row, sizeof row, "%05d %052d\n", i, 0);
        text += row;
    }
    open(text);
    EXPECT_EQ(kz::viewed_file.marks.block, machine::NO_FAR_BLOCK);
    EXPECT_EQ(kz::count_all_lines(), 60000u);
    EXPECT_GE(kz::largest_allocation(), kz::VIEW_RESERVE);
    for (uint32_t n : {59999u, 0u, 31111u, 31110u, 45000u}) {
        char expected[8];
        std::snprintf(expected, sizeof expected, "%05u ", n);
        EXPECT_EQ(line(n).substr(0, 6), expected) << n;
    }
    EXPECT_EQ(line(60000), "\n") << "past the end";
    close();
    machine::far_release(taken);
}

TEST_F(LineIndex, MoreThan32767LinesAreAllCounted) {
    for (uint32_t lines : {32767u, 40000u, 100000u}) {
        open(std::string(lines, '\n'), 512);
        EXPECT_EQ(kz::count_all_lines(), lines);
        EXPECT_EQ(kz::line_start(view(), lines - 1), lines - 1);
        close();
    }
}

// F5 or Esc stops a long count and keeps what it counted; the next count
// goes on from there. Another key typed meanwhile stays for the viewer, and
// the count goes on.
TEST_F(LineIndex, ALongCountStopsAtF5OrEscAndGoesOnLater) {
    const uint32_t LINES = 200000;
    std::string text;
    for (uint32_t i = 0; i < LINES; i++) text += "x\n";
    for (uint16_t stop : {F5_KEY, units::ESC_KEY}) {
        open(text, 512);
        pc().push_key(stop);
        uint32_t counted = kz::count_all_lines();
        EXPECT_LT(counted, LINES) << "stopped";
        EXPECT_GT(counted, 0u);
        EXPECT_TRUE(kz::lines_may_follow());
        EXPECT_FALSE(pc().key_waiting()) << "the stop is taken";
        EXPECT_EQ(kz::count_all_lines(), LINES) << "counted on to the end";
        EXPECT_EQ(kz::line_start(view(), LINES - 1), (LINES - 1) * 2);
        close();
    }
    open(text, 512);
    pc().push_key(0x1E61);  // "a"
    EXPECT_EQ(kz::count_all_lines(), LINES);
    ASSERT_TRUE(pc().key_waiting());
    EXPECT_EQ(pc().take_key(), 0x1E61) << "the other key stays";
    EXPECT_EQ(screen_row(24).substr(0, 11), "F1 Fwd Srch") << "the keys line is back after the progress";
}

// A file cut shorter or to nothing before the count reaches its end: the
// count ends with the message, and the lines read before stay.
TEST_F(LineIndex, AFileCutWhileCountedEndsTheCountWithAMessage) {
    for (const char* replacement : {"", "short\n"}) {
        Text t = varied_lines(4000);
        open(t.bytes, 512);
        ASSERT_TRUE(kz::reach_line(10));
        uint32_t before = kz::counted_lines();
        folder.write("T.TXT", replacement);
        pc().push_key(units::ESC_KEY);  // answers the message
        uint32_t lines = kz::count_all_lines();
        EXPECT_TRUE(kz::viewed_file.changed) << replacement;
        EXPECT_FALSE(kz::lines_may_follow()) << "the count is over";
        EXPECT_GE(lines, before);
        EXPECT_LT(lines, 4000u);
        EXPECT_FALSE(pc().key_waiting()) << "the message was shown";
        close();
    }
}

}  // namespace
