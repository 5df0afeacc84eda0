// The line index and the line fetch: line lengths as the index records
// them, nodes, blocks of the text buffer, and lines as they are shown.
#include <string>
#include <vector>

#include "kz/screen/lines.h"
#include "kz/core/heap.h"
#include "tests/units/viewer_fixture.h"

namespace {

using Lengths = std::vector<uint32_t>;
using Lines = std::vector<std::string>;

class LineIndex : public units::ViewerFixture {
protected:
    Lines all_lines() {
        Lines out;
        for (int16_t n = 0; n < kz::viewed_file.total_lines; n++) out.push_back(line(n));
        return out;
    }
};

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
    // A control character is shown as 7Fh and the character 40h above it, so 01h gives 7Fh "A". A
    // tab fills up to the next multiple of eight: after "12345" it covers columns 5 to 7 and X
    // lands on 8. Some literals are split because a following letter such as B or C would be read
    // as part of the hex escape.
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
        {"high bytes lose the top bit", "\xc1\xe2\n", {3}, {"Ab\n"}},
        {"8Dh before a line feed", "A\x8d\n", {3}, {"A\n"}},
        {"8Ah does not end a line", "A\x8a" "B\n", {4}, {"A\x7fJB\n"}},
        {"trailing blanks", "AB   \nC\t\n", {6, 3}, {"AB\n", "C\n"}},
        {"text ends at 1Ah", "A\nB\x1a" "C\nD\n", {2, 1}, {"A\n", "B\n"}},
        {"1Ah first", "\x1a" "A\n", {}, {}},
        {"9Ah is no end", "A\x9a" "B", {3}, {"A\x7fZB\n"}},
    };
    for (const IndexCase& c : cases) {
        open(c.bytes);
        EXPECT_EQ(lengths(), c.lengths) << c.what;
        EXPECT_EQ(all_lines(), c.lines) << c.what;
        EXPECT_EQ(kz::viewed_file.total_lines, static_cast<int16_t>(c.lines.size())) << c.what;
        // Even a file without lines has one node.
        EXPECT_EQ(node_counts().size(), 1u) << c.what;
        EXPECT_EQ(line(kz::viewed_file.total_lines), "\n") << c.what << ": past the end";
        close();
    }
}

// The scan takes eight bytes at a time: a line end at each place among
// them, after bytes that are one bit away from a line feed or 1Ah.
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

TEST_F(LineIndex, LengthCodeOfOneTwoAndFiveBytes) {
    struct Case {
        uint32_t length;
        std::vector<uint8_t> code;
    };
    // One byte holds up to 127. Two bytes hold the length less 128 in base 128, with the high
    // digit subtracted from FFh: 300 - 128 = 172 = 1 * 128 + 44 gives FEh, 44. That reaches 127 *
    // 128 + 127 + 128 = 16,511; from 16,512 on, a zero byte is followed by the length in four
    // bytes, lowest first.
    const Case cases[] = {
        {1, {1}},
        {127, {127}},
        {128, {0xFF, 0}},
        {300, {0xFE, 44}},
        {16383, {0x81, 127}},
        {16384, {0x80, 0}},
        {16511, {0x80, 127}},
        {16512, {0, 0x80, 0x40, 0, 0}},
        {0x12345678, {0, 0x78, 0x56, 0x34, 0x12}},
    };
    for (const Case& c : cases) {
        uint8_t out[5];
        uint16_t n = kz::encode_length(c.length, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.code) << c.length;
        // decode_length moves the pointer past the code it reads, so consecutive codes can be
        // walked; it must stop exactly where the encoder did.
        const uint8_t* p = out;
        EXPECT_EQ(kz::decode_length(&p), c.length);
        EXPECT_EQ(p, out + n);
    }
}

TEST_F(LineIndex, NodesCloseAt127LinesOr150LengthBytes) {
    std::string lines;
    // These short lines take one length byte each, so the limit of 127 lines is met before that of
    // 150 bytes.
    for (int i = 0; i < 130; i++) lines += "L" + std::to_string(i) + "\n";
    open(lines);
    EXPECT_EQ(node_counts(), (std::vector<int>{127, 3}));
    EXPECT_EQ(line(126), "L126\n");
    EXPECT_EQ(line(127), "L127\n") << "the 128th line starts the second node";
    EXPECT_EQ(line(3), "L3\n") << "back in the first node";
    close();

    std::string long_lines;
    // With its line feed each line has 200 bytes and needs a two-byte length code, so 150 length
    // bytes are used up after 75 lines.
    for (int i = 0; i < 80; i++) long_lines += std::string(199, static_cast<char>('a' + i % 26)) + "\n";
    open(long_lines);
    EXPECT_EQ(node_counts(), (std::vector<int>{75, 5}));
    EXPECT_EQ(line(75).substr(0, 3), "xxx") << "75 % 26 is x";
}

TEST_F(LineIndex, LinesOver1024BytesBringTheMessageAndKeepTheirLength) {
    uint32_t beeps = state().beeps;
    open(std::string(1023, 'a') + "\n" + "NEXT\n");
    EXPECT_EQ(state().beeps, beeps) << "1,024 bytes with the line feed: no message";
    close();

    open(std::string(1024, 'b') + "\nNEXT\n" + std::string(20000, 'c') + "\nLAST\n", 0, 2);
    EXPECT_EQ(state().beeps, beeps + 2) << "one message for each long line";
    EXPECT_EQ(lengths(), (Lengths{1025, 5, 20001, 5})) << "a line over 16,511 bytes keeps its true length";
    EXPECT_EQ(line(0), std::string(1024, 'b') + "\n") << "1,024 columns are all shown";
    EXPECT_EQ(line(1), "NEXT\n");
    // The 20,000 characters are shown as 1,025, columns 0 to 1,024. The missing line feed is what
    // tells a cut line from a complete one.
    std::string cut = line(2);
    EXPECT_EQ(cut, std::string(1025, 'c')) << "cut after the column above 1,024, with no line feed";
    EXPECT_EQ(line(3), "LAST\n");
}

TEST_F(LineIndex, BlocksOfTheTextBuffer) {
    // A carriage return at the end of one block, its line feed at the start
    // of the next.
    std::string text = std::string(511, 'a') + "\r\nB\n";
    // The 511 letters and the carriage return fill the first 512 bytes exactly. The pair must
    // still be taken as one line end, with no carriage return showing in the line.
    open(text, 512);
    EXPECT_EQ(kz::block_cache.blocks_read, 2);
    EXPECT_EQ(line(0), std::string(511, 'a') + "\n");
    EXPECT_EQ(line(1), "B\n");
    close();

    open(std::string(511, 'x') + "\n", 512);
    EXPECT_EQ(kz::block_cache.blocks_read, 1) << "a file of exactly S bytes is one block";
    // Changing the file on disk exposes a second read: the old text can only come from the block
    // already in memory.
    folder.write("T.TXT", "changed");
    EXPECT_EQ(line(0), std::string(511, 'x') + "\n") << "and is never read again";
    close();

    open(std::string(511, 'y') + "\nZ", 512);
    EXPECT_EQ(kz::block_cache.blocks_read, 2) << "S + 1 bytes are two blocks";
    EXPECT_EQ(line(1), "Z\n");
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
    // The order jumps from the end to the start and then between neighbours in the middle, so
    // blocks are needed again after others have been used.
    for (int16_t n : {299, 0, 150, 151, 149, 37, 298}) {
        std::string expected = "line " + std::to_string(n) + (n % 17 != 0 ? " " + std::string(n % 17, '-') : "");
        EXPECT_EQ(line(n), expected + "\n") << n;
    }
}

TEST_F(LineIndex, AFileTooLargeForMemoryStopsWithReserveLeft) {
    std::string text;
    for (int i = 0; i < 60000; i++) {
        char row[64];
        // Each row has 59 bytes and starts with its own number, so the first six characters of a
        // fetched line prove which line it is.
        std::snprintf(row, sizeof row, "%05d %052d\n", i, 0);
        text += row;
    }
    open(text);
    int16_t held = kz::viewed_file.total_lines;
    EXPECT_EQ(kz::viewed_file.index_cut, 1);
    EXPECT_GT(held, 10000);
    EXPECT_LT(held, 60000);
    EXPECT_GE(kz::largest_allocation(), kz::VIEW_RESERVE);
    char last[8];
    std::snprintf(last, sizeof last, "%05d ", held - 1);
    EXPECT_EQ(line(static_cast<int16_t>(held - 1)).substr(0, 6), last);
    EXPECT_EQ(line(held), "\n") << "the lines not held are past the end";
}

TEST_F(LineIndex, AFileOfMoreThan32767LinesStopsAtThatCount) {
    // The line count is a signed 16-bit number, so 32,767 is the most it can hold. Both halves of
    // this test end with that count; index_cut alone tells whether lines were left out.
    open(std::string(40000, '\n'), 512);
    EXPECT_EQ(kz::viewed_file.total_lines, 32767);
    EXPECT_EQ(kz::viewed_file.index_cut, 1);
    close();

    open(std::string(32767, '\n'), 512);
    EXPECT_EQ(kz::viewed_file.total_lines, 32767);
    EXPECT_EQ(kz::viewed_file.index_cut, 0) << "exactly 32,767 lines are all held";
}

// The lines held of a file too large for memory never fall as the memory
// grows: the text buffer grows in units of 512 bytes, but the index keeps
// the room the buffer's share leaves, however that share is cut.
TEST_F(LineIndex, MoreMemoryNeverHoldsFewerLines) {
    std::string text;
    // With 32,000 lines the file stays below the limit on the line count, so it is memory that
    // cuts the index here.
    for (int i = 0; i < 32000; i++) text += std::to_string(i % 10) + "\n";
    int previous = 0;
    // A step of 37 shares no factor with 512, so the sizes tried fall at many different places
    // within the buffer's 512-byte units.
    for (uint16_t free_bytes = 9000; free_bytes <= 14000; free_bytes = static_cast<uint16_t>(free_bytes + 37)) {
        // The block taken leaves about free_bytes for the viewer. It is sized from the largest
        // allocation at that moment, so each pass must close the file and release the block before
        // the next one measures.
        void* taken = kz::allocate_raw(static_cast<uint16_t>(kz::largest_allocation() - free_bytes));
        ASSERT_NE(taken, nullptr);
        open(text);
        int held = kz::viewed_file.total_lines;
        EXPECT_EQ(kz::viewed_file.index_cut, 1);
        EXPECT_GE(held, previous) << "with " << free_bytes << " bytes free";
        EXPECT_GE(kz::largest_allocation(), kz::VIEW_RESERVE);
        previous = held;
        close();
        kz::release(taken);
    }
}

}  // namespace
