// A hostile tester's differential check of the viewer's search: random files
// (lines crossing the text buffer's blocks, CR LF and LF, a 1Ah, bytes from
// 80h, long lines, tabs, control characters, empty lines) and keys taken
// from the lines as they are shown, searched forward and backward from
// several lines, against a plain reference that expands each line the way
// the viewer shows it and looks for the key in it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/hostile_search_files.h"
#include "tests/sessions/viewer_lines.h"

using harness::Key;
using harness::Session;

namespace {

using namespace hostile_search;

class HostileSearch : public ::testing::Test {
protected:
    void view(const std::string& bytes) {
        c.write("T.TXT", bytes);
        s.map_drive('C', c.path());
        s.start();
        s.keys("fT.TXT\r");
        s.keys("v");
    }
    // The top line and column from the indicator, once the messages of
    // long lines met by the count are dismissed.
    bool where(int& line, int& column) {
        for (int i = 0; i < 10000; i++) {
            if (s.row(24).find("Extremely Long Line") != std::string::npos) {
                s.press(Key::Esc);
            } else if (s.row(24).find("(F5 or Esc Stops)") == std::string::npos) {
                break;
            }
            s.run_ticks(40);
        }
        std::string r = s.row(24);
        size_t at = r.find("Line = ");
        if (at == std::string::npos) return false;
        return std::sscanf(r.c_str() + at, "Line = %d  Col = %d", &line, &column) == 2;
    }
    void dismiss() {
        if (s.row(24).find("Press ESC") != std::string::npos) s.key(Key::Esc);
    }
    void go_to(int line) {
        s.keys("l" + std::to_string(line) + "\r");
    }
    harness::TempFolder c;
    Session s;
};


}  // namespace

namespace {

struct FileRun {
    unsigned seed;
    size_t bytes;
    bool with_1ah;
    bool seven_bit;
};

class HostileSearchRuns : public HostileSearch, public ::testing::WithParamInterface<FileRun> {
public:
    void check(const FileRun& run) {
        std::mt19937 random(run.seed);
        std::string file = random_file(random, run.bytes, run.with_1ah);
        view(file);
        int first_line = 0, first_column = 0;
        where(first_line, first_column);  // the message of a long line the first count met goes first
        if (run.seven_bit) s.keys("7");
        auto lines = shown_lines(file, run.seven_bit);
        int column = 0;
        int top = 0;
        ASSERT_TRUE(where(top, column)) << s.row(24);
        for (int i = 0; i < 40; i++) {
            if (i % 5 == 0) {
                // From somewhere in the middle.
                dismiss();
                go_to(static_cast<int>(random() % lines.size()));
                ASSERT_TRUE(where(top, column)) << s.row(24);
            }
            std::string key = random_key(random, lines);
            bool forward = random() % 3 != 0;
            Found want = reference_search(lines, top, key, forward);
            s.keys("s");
            s.type(key + "\r");
            if (!forward) {
                // F2 takes the key of the last search: it is set first, then
                // the view goes to a line of its own.
                s.run_ticks(40);
                int ignored_line = 0, ignored_column = 0;
                where(ignored_line, ignored_column);
                dismiss();
                go_to(static_cast<int>(random() % lines.size()));
                ASSERT_TRUE(where(top, column)) << s.row(24);
                want = reference_search(lines, top, key, false);
                s.press(Key::F2);
            }
            s.run_ticks(40);
            int line = -2, col = -2;
            bool shown = where(line, col);
            std::string what = "seed " + std::to_string(run.seed) + " search " + std::to_string(i) + (forward ? " forward" : " backward") +
                               " from line " + std::to_string(top) + " key \"" + key + "\" (" + hex(key) + ")";
            if (want.line < 0) {
                if (!shown && s.row(24).find("Extremely Long Line") != std::string::npos) shown = where(line, col);
                EXPECT_FALSE(shown && line != top) << what << ": moved to line " << line << ", the reference finds nothing";
                if (!shown) {
                    EXPECT_EQ(s.row(24), "Search key not found.  Press ESC :") << what;
                    s.key(Key::Esc);
                }
            } else {
                ASSERT_TRUE(shown) << what << ": " << s.row(24) << "; the reference finds line " << want.line;
                EXPECT_EQ(line, want.line) << what << " (column of the reference " << want.column << ")\nreference line: "
                                           << hex(lines[want.line]) << "\nkz's line: " << (line >= 0 && line < static_cast<int>(lines.size()) ? hex(lines[line]) : "");
                if (line == want.line) {
                    // The match is in view: the column offset puts it inside 80 columns.
                    EXPECT_TRUE(want.column >= col && want.column < col + 80) << what << " column " << want.column << " offset " << col;
                }
                top = line;
                column = col;
            }
            if (::testing::Test::HasFailure()) return;
        }
    }
};

TEST_P(HostileSearchRuns, MatchesTheReference) { check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Files, HostileSearchRuns,
                         ::testing::Values(FileRun{1, 40000, false, false}, FileRun{2, 150000, false, false},
                                           FileRun{3, 150000, true, false}, FileRun{4, 150000, false, true},
                                           FileRun{5, 300000, false, false}, FileRun{6, 300000, true, true},
                                           FileRun{7, 80000, false, false}, FileRun{8, 80000, false, true},
                                           FileRun{9, 120000, false, false}, FileRun{10, 120000, true, false},
                                           FileRun{11, 120000, false, true}, FileRun{12, 60000, false, false},
                                           FileRun{13, 60000, false, true}, FileRun{14, 200000, true, false},
                                           FileRun{15, 200000, false, false}, FileRun{16, 100000, false, true}),
                         [](const auto& info) {
                             const FileRun& r = info.param;
                             return "Seed" + std::to_string(r.seed) + "_" + std::to_string(r.bytes) + (r.with_1ah ? "_1Ah" : "") +
                                    (r.seven_bit ? "_SevenBit" : "");
                         });

}  // namespace

namespace {

// Keys and line ends placed across where the text buffer's blocks meet: the
// block is 25,088 bytes in a session (the DOS trace shows its reads), and
// every multiple of 512 may be one elsewhere, so the key is put across the
// first and second block ends at each offset from 8 bytes before to 8 after.
constexpr size_t BLOCK = 25088;

// Filler lines up to position at, the last one padded to end there exactly.
std::string filler_to(size_t at, const char* end) {
    std::string text;
    int n = 0;
    while (text.size() + 40 < at) text += "filler line " + std::to_string(n++) + end;
    text += std::string(at - text.size() - std::strlen(end), '-') + end;
    return text;
}

struct Across {
    const char* name;
    std::string before;  // the target line's bytes before the key
    std::string key;     // as stored
    std::string typed;   // as typed: the key as shown
    std::string after;
    bool seven_bit;
};

class KeysAcrossBlocks : public HostileSearch, public ::testing::WithParamInterface<Across> {};

TEST_P(KeysAcrossBlocks, AreFoundAtEveryOffset) {
    const Across& a = GetParam();
    std::string failures;
    for (size_t block_end : {BLOCK, 2 * BLOCK}) {
        for (int d = -8; d <= 8; d++) {
            size_t key_at = block_end + d;
            std::string head = filler_to(key_at - a.before.size() - 40, "\r\n");
            head += std::string(38, '=') + "\r\n";
            std::string file = head + a.before + a.key + a.after + "\r\nafter\r\n" + filler_to(20000, "\n") + "\r\nlast\r\n";
            auto lines = shown_lines(file, a.seven_bit);
            Found forward = reference_search(lines, 0, a.typed, true);
            Session session;
            harness::TempFolder folder;
            folder.write("T.TXT", file);
            session.map_drive('C', folder.path());
            session.start();
            session.keys("fT.TXT\r");
            session.keys("v");
            if (a.seven_bit) session.keys("7");
            session.keys("s");
            session.type(a.typed + "\r");
            session.run_ticks(200);
            std::string want = viewer_lines::indicator(forward.line, forward.column < 80 ? 0 : forward.column);
            if (session.row(24) != want)
                failures += std::to_string(block_end) + (d < 0 ? "" : "+") + std::to_string(d) + " forward: " + session.row(24) + " want " + want + "\n";
            // F2 from the last line: the first copy, or the last when the
            // last line is nearer.
            session.keys("l" + std::to_string(lines.size() - 1) + "\r");
            int top = -1, column = 0;
            std::string r = session.row(24);
            size_t at = r.find("Line = ");
            if (at != std::string::npos) std::sscanf(r.c_str() + at, "Line = %d  Col = %d", &top, &column);
            Found want_back = reference_search(lines, top, a.typed, false);
            session.press(Key::F2);
            session.run_ticks(200);
            int line = -1;
            r = session.row(24);
            at = r.find("Line = ");
            if (at != std::string::npos) std::sscanf(r.c_str() + at, "Line = %d  Col = %d", &line, &column);
            if (line != want_back.line)
                failures += std::to_string(block_end) + (d < 0 ? "" : "+") + std::to_string(d) + " backward from line " + std::to_string(top) + ": " + r + " want line " + std::to_string(want_back.line) + "\n";
        }
    }
    EXPECT_EQ(failures, "") << a.name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysAcrossBlocks,
    ::testing::Values(Across{"Plain", "some text ", "needle", "needle", " more", false},
                      Across{"AfterATab", "x\t", "needle", "needle", "", false},
                      Across{"OfBlanksAndTabs", "ab", "\t \t", "        ", "z", false},
                      Across{"ControlCharacters", "ab", "\x01y\x02", "\x7f" "Ay\x7f" "B", "c", false},
                      Across{"HighBytes", "ab", "\xe9\xe8\xff", "\xe9\xe8\xff", "c", false},
                      Across{"SevenBitLetters", "ab", "\xee" "eedle", "needle", "c", true},
                      Across{"SevenBitControl", "ab", "\x81y\x8a", "\x7f" "Ay\x7f" "J", "c", true},
                      Across{"AtTheLineEnd", "some text ", "needle", "needle", "", false},
                      Across{"CarriageReturnAlone", "ab", "x\ry", "x\x7fMy", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
