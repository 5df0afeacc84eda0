// The search passes over lines that cannot show the key without fetching
// them: on files whose lines show otherwise than they are stored, every
// search finds, forward and backward, exactly the lines whose fetched text
// holds the key, at every size of the text buffer.
#include <string>
#include <vector>

#include "kz/viewer/search.h"
#include "machine/keyboard.h"
#include "runtime/text.h"
#include "tests/units/viewer_fixture.h"

namespace {

using Numbers = std::vector<uint32_t>;

class SearchLines : public units::ViewerFixture {
protected:
    SearchLines() { pc().set_virtual_clock(true); }

    // The lines from 1 on whose fetched text holds the key: what a search
    // from line 0 meets, one line after another.
    Numbers fetched_matches(const std::string& key) {
        Numbers out;
        uint32_t lines = kz::count_all_lines();
        for (uint32_t n = 1; n < lines; n++) {
            if (line(n).find(key) != std::string::npos) out.push_back(n);
        }
        return out;
    }

    // The top lines that the searches in the direction bring, from top on,
    // until one finds nothing.
    Numbers searched(int16_t direction, uint32_t top) {
        Numbers out;
        view().top_line = top;
        for (;;) {
            uint32_t was = view().top_line;
            // "not found" takes the Esc it waits for; a found line leaves
            // it, and moves the view.
            if (!pc().key_waiting()) pc().push_key(units::ESC_KEY);
            kz::search_view(direction);
            if (!pc().key_waiting()) break;
            EXPECT_NE(view().top_line, was);
            out.push_back(view().top_line);
            if (out.size() > 1000) break;
        }
        return out;
    }
};

struct SearchCase {
    const char* what;
    std::string bytes;
    const char* key;
};

std::string repeated(char c, size_t n) { return std::string(n, c); }

TEST_F(SearchLines, FindsTheLinesTheFetchShows) {
    const std::string filler = "plain line\r\n";
    const SearchCase cases[] = {
        {"a control character shows as 7Fh and its letter", filler + "x\x01y\r\n" + filler + "Ay\r\n", "Ay"},
        {"a control character's letter is no match for the letter before it", filler + "x\x01\r\n" + filler, "xA"},
        {"a control character's mark and letter in the key", filler + "x\x01\r\n" + filler + "xA\r\n", "\x7f" "A"},
        {"a letter after another is its own byte only", filler + "B\x01C\r\n" + filler + "BAC\r\n", "BAC"},
        {"the top bit is cleared", filler + "\xe8\xe5llo\r\n" + filler + "hello\n", "hello"},
        {"a tab shows as blanks", filler + "a\tb\r\n" + filler + "a  b\n", "a   b"},
        {"a key of blanks only", filler + "x\ty\n" + filler + "no\n", "   "},
        {"a carriage return alone shows as 7Fh M", filler + "a\rMb\n" + filler + "aMb\n", "Mb"},
        {"a carriage return before a line feed is dropped", filler + "ab\r\n" + filler + "abM\n", "bM"},
        {"8Ah ends no line and shows as 7Fh J", filler + "a\x8aJk\n" + filler, "Jk"},
        {"the text ends at 1Ah", filler + "key\n" + filler + "a\x1a key\nkey\n", "key"},
        {"a line cut at its long-line limit", filler + repeated('x', 1030) + "key\n" + filler + "key\n", "key"},
        {"a key across the cut", filler + repeated('x', 1022) + "key\n" + filler, "xke"},
        {"a line across blocks", filler + repeated('y', 700) + "key" + repeated('y', 400) + "\n" + filler, "key"},
        {"a key across a block's end", filler + repeated('z', 509) + "key\n" + repeated('z', 509) + "key\n", "key"},
        {"a carriage return at a block's end", repeated('q', 511) + "\r\nMq\n" + filler, "Mq"},
        {"the last line without its line feed", filler + filler + "the key", "key"},
        {"many lines before and between the matches",
         [&] {
             std::string t;
             for (int i = 0; i < 300; i++) t += filler + (i % 97 == 5 ? "a key\n" : "\n");
             return t;
         }(),
         "key"},
        {"a key absent from every line", filler + filler + filler, "zebra"},
        {"a key of question marks, one shown from BFh", filler + "wh\xbf?\n" + filler + "why??\n", "??"},
        {"a key of upper-case letters", filler + "\x0b\x05Y\n" + filler + "KEY\n", "KEY"},
    };
    const uint16_t blocks[] = {512, 1024, 0};
    for (const SearchCase& c : cases) {
        for (uint16_t block : blocks) {
            std::string why = std::string(c.what) + ", block " + std::to_string(block);
            // The Esc answers a long line's message during the count.
            open(c.bytes, block, 1);
            kz::count_all_lines();
            while (pc().key_waiting()) machine::keyboard_read();
            runtime::text_copy(kz::search_key, c.key);
            Numbers expected = fetched_matches(c.key);
            uint32_t lines = kz::counted_lines();
            EXPECT_EQ(searched(kz::SEARCH_FORWARD, 0), expected) << why;
            Numbers backward(expected.rbegin(), expected.rend());
            // From past the last line back to line 0, which the forward
            // search does not look at.
            if (line(0).find(c.key) != std::string::npos) backward.push_back(0);
            EXPECT_EQ(searched(kz::SEARCH_BACKWARD, lines), backward) << why;
            if (pc().key_waiting()) machine::keyboard_read();
            close();
        }
    }
}

}  // namespace
