// The pieces of the terminal front end that need no terminal: glyphs, key
// words, the real clock's ticks, cursor looks, the parting words and the
// drive set-up; and the writes to a pseudo-terminal read slowly.
#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>

#include "host/terminal/cp437.h"
#include "host/terminal/kz_setup.h"
#include "host/terminal/kz_terminal.h"
#include "host/terminal/real_clock.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_restore.h"
#include "host/terminal/terminal_screen.h"
#include "tests/harness/temp_folder.h"

namespace {

using host::CursorLook;
using host::TerminalKey;

// The bytes that are control codes elsewhere have pictures here: 0Ah and 0Dh are a circle and a
// note, not line ends. 00h shows as a space.
TEST(Cp437, GlyphsOfControlCodesLettersAndLines) {
    const std::map<uint8_t, char32_t> glyphs = {
        {0x00, U' '}, {0x01, U'☺'}, {0x07, U'•'}, {0x0A, U'◙'}, {0x0D, U'♪'}, {0x1B, U'←'},
        {0x1F, U'▼'}, {0x41, U'A'}, {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'},
        {0xB3, U'│'}, {0xC9, U'╔'}, {0xDB, U'█'}, {0xE0, U'α'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (auto [byte, glyph] : glyphs) EXPECT_EQ(host::cp437_glyph(byte), glyph) << int(byte);
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndComesBackFromIt) {
    std::set<char32_t> seen;
    // 00h is left out because it shares the space with 20h, so its glyph could not lead back to
    // it.
    for (int b = 1; b < 0xFF; b++) {
        char32_t glyph = host::cp437_glyph(static_cast<uint8_t>(b));
        EXPECT_TRUE(seen.insert(glyph).second) << "byte " << b << " repeats a glyph";
        EXPECT_EQ(host::cp437_byte(glyph), b);
        char ascii = host::cp437_ascii(static_cast<uint8_t>(b));
        EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << b;
    }
    EXPECT_EQ(host::cp437_byte(U'€'), -1);
    EXPECT_EQ(host::cp437_ascii(0xC4), '-');
    EXPECT_EQ(host::cp437_ascii(0x82), 'e');
}

TEST(TerminalKeys, KeysBecomeTheWordsOfThePcKeyboard) {
    struct Case {
        TerminalKey key;
        uint16_t word;
    };
    const Case cases[] = {
        {{true, KEY_F(1)}, 0x3B00},   {{true, KEY_F(5)}, 0x3F00},      {{true, KEY_HOME}, 0x4700},
        {{true, KEY_UP}, 0x4800},     {{true, KEY_PPAGE}, 0x4900},     {{true, KEY_LEFT}, 0x4B00},
        {{true, KEY_RIGHT}, 0x4D00},  {{true, KEY_END}, 0x4F00},       {{true, KEY_DOWN}, 0x5000},
        {{true, KEY_NPAGE}, 0x5100},  {{true, KEY_BACKSPACE}, 0x0E08}, {{true, KEY_ENTER}, 0x1C0D},
        {{false, '\r'}, 0x1C0D},      {{false, 0x1B}, 0x011B},         {{false, 0x7F}, 0x0E08},
        {{false, '\b'}, 0x0E08},      {{false, '\t'}, 0x0F09},         {{false, 'a'}, 0x1E61},
        {{false, 'Q'}, 0x1051},       {{false, '1'}, 0x0231},          {{false, '!'}, 0x0221},
        {{false, ' '}, 0x3920},       {{false, '.'}, 0x342E},          {{false, ':'}, 0x273A},
        {{false, 0x01}, 0x1E01},      {{false, U'é'}, 0x0082},         {{false, U'€'}, 0xFF00},
        {{true, KEY_MOUSE}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(host::key_word_of(c.key), c.word) << std::hex << c.key.code;
}

TEST(TerminalKeys, MouseReportsInTheirSgrForm) {
    using Kind = host::MouseReport::Kind;
    struct Case {
        const char* body;
        bool report;
        Kind kind;
        int button, row, column;
    };
    const Case cases[] = {
        {"0;1;1M", true, Kind::Press, 0, 0, 0},
        {"0;80;25m", true, Kind::Release, 0, 24, 79},
        {"2;300;7M", true, Kind::Press, 2, 6, 299},     // a column past 223, which only this form gives
        {"16;5;5M", true, Kind::Press, 0, 4, 4},       // Ctrl held
        {"64;10;3M", true, Kind::WheelUp, 0, 2, 9},
        {"65;10;3M", true, Kind::WheelDown, 1, 2, 9},
        {"66;10;3M", true, Kind::Other, 2, 2, 9},      // the wheel's sideways steps
        {"32;4;4M", true, Kind::Other, 0, 3, 3},       // a move with the button held
        {"35;4;4M", true, Kind::Other, 3, 3, 3},       // a move with none
        {"0;0;1M", false, Kind::Other, 0, 0, 0},
        {"0;1;1", false, Kind::Other, 0, 0, 0},
        {"0;1;1X", false, Kind::Other, 0, 0, 0},
        {"a;1;1M", false, Kind::Other, 0, 0, 0},
    };
    for (const Case& c : cases) {
        host::MouseReport r{};
        ASSERT_EQ(host::parse_mouse_report(c.body, &r), c.report) << c.body;
        if (!c.report) continue;
        EXPECT_EQ(r.kind, c.kind) << c.body;
        if (c.kind == Kind::Other) continue;
        EXPECT_EQ(r.button, c.button) << c.body;
        EXPECT_EQ(r.row, c.row) << c.body;
        EXPECT_EQ(r.column, c.column) << c.body;
    }
}

// About 18.2 ticks go by in a second, and part of a tick does not count, so one second gives 18.
// The count is back at 0 shortly before midnight: 0.9 s into the last second is still the last
// tick, 0.94 s is already 0.
TEST(RealClock, TicksSinceMidnightAndTheWaitForTheNext) {
    EXPECT_EQ(host::ticks_at({0, 0}), 0u);
    EXPECT_EQ(host::ticks_at({1, 0}), 18u);
    EXPECT_EQ(host::ticks_at({3600, 0}), 65543u);
    EXPECT_EQ(host::ticks_at({86399, 900000000}), emulated::TICKS_PER_DAY - 1);
    EXPECT_EQ(host::ticks_at({86399, 940000000}), 0u);  // the BIOS count wraps at 1800B0h
    // A tick lasts about 54.9 ms and the wait is rounded up: 50 ms into a tick leaves 4.9 ms, so
    // 5. Just before the tick it is still 1, never 0, which would make the waiting loop spin.
    EXPECT_EQ(host::milliseconds_to_next_tick({0, 0}), 55);
    EXPECT_EQ(host::milliseconds_to_next_tick({0, 50000000}), 5);
    EXPECT_EQ(host::milliseconds_to_next_tick({0, 54924000}), 1);
}

// Puts a counting handler on interrupt 1Ch, so raised tells how many timer ticks a program on the
// PC would have seen.
class CatchUp : public ::testing::Test {
protected:
    void SetUp() override {
        pc.install_host_handler({0x0000, 0xE000}, [this](emulated::Registers&) { raised++; });
        pc.set_vector(0x1C, {0x0000, 0xE000});
    }
    // The state and the host stand before pc, which is given pointers to both: they are made first
    // and destroyed last.
    std::unique_ptr<emulated::PcState> state = std::make_unique<emulated::PcState>();
    emulated::InProcessHost in_process;
    emulated::EmulatedPc pc{state.get(), &in_process};
    uint32_t raised = 0;
};

TEST_F(CatchUp, EveryTickThatPassedRaisesInterrupt1Ch) {
    pc.set_ticks(100);
    host::catch_up_clock(pc, 105);
    EXPECT_EQ(raised, 5u);
    EXPECT_EQ(pc.state().ticks, 105u);
    // The same time again is no time passed, and must not be taken for a whole day.
    host::catch_up_clock(pc, 105);
    EXPECT_EQ(raised, 5u);
}

// A time lower than the count means that midnight has passed. From two before the end the ticks go
// to the last one, then 0, 1, 2 and 3, which makes five.
TEST_F(CatchUp, MidnightStartsTheCountAgain) {
    pc.set_ticks(emulated::TICKS_PER_DAY - 2);
    host::catch_up_clock(pc, 3);
    EXPECT_EQ(raised, 5u);
    EXPECT_EQ(pc.state().ticks, 3u);
}

// 500000 ticks are more than seven hours. The handler runs a limited number of times, but the
// count still ends at the right time.
TEST_F(CatchUp, ALongPauseRaisesAMinuteOfTicksAndJumpsTheRest) {
    pc.set_ticks(0);
    host::catch_up_clock(pc, 500000);
    EXPECT_EQ(raised, host::MAX_CATCH_UP_TICKS);
    EXPECT_EQ(pc.state().ticks, 500000u);
}

TEST(CursorLook, TheShapesOfBothAdapters) {
    const std::pair<uint16_t, CursorLook> cases[] = {
        {0x0007, CursorLook::Block},     {0x0607, CursorLook::Underline}, {0x2007, CursorLook::Hidden},
        {0x000D, CursorLook::Block},     {0x0C0D, CursorLook::Underline}, {0x400D, CursorLook::Hidden},
    };
    for (auto [shape, look] : cases) EXPECT_EQ(host::cursor_look(shape), look) << std::hex << shape;
}

// Works on a bare PC state and a page of spaces, without running a program.
class PartingWords : public ::testing::Test {
protected:
    PartingWords() {
        for (int i = 0; i < host::PAGE_ROWS * host::PAGE_COLUMNS; i++) {
            page[i * 2] = ' ';
            page[i * 2 + 1] = 0x07;
        }
    }
    void write(int row, const std::string& text) {
        for (size_t i = 0; i < text.size(); i++) page[(row * host::PAGE_COLUMNS + i) * 2] = static_cast<uint8_t>(text[i]);
    }
    // Adds to the record of what DOS printed, without going through a DOS service.
    void print(const std::string& text) {
        for (char c : text) state->console[state->console_length++] = c;
    }
    std::unique_ptr<emulated::PcState> state = std::make_unique<emulated::PcState>();
    uint8_t page[host::PAGE_ROWS * host::PAGE_COLUMNS * 2];
};

TEST_F(PartingWords, AQuitThatClearedTheScreenLeavesNothing) {
    EXPECT_TRUE(host::parting_words(*state, page).empty());
}

// The blank row between the two texts is kept as an empty string, while the blank rows after the
// last text are dropped.
TEST_F(PartingWords, TheScreenRowsDownToTheLastThatIsNotBlank) {
    write(0, "Incorrect Drive Specifier");
    write(2, "x");
    EXPECT_EQ(host::parting_words(*state, page), (std::vector<std::string>{"Incorrect Drive Specifier", "", "x"}));
}

// Once something was printed, the page is not shown at all, and the empty line before the message
// goes too.
TEST_F(PartingWords, WhatWasPrintedThroughDosWins) {
    write(5, "the list");
    print("\r\nNO CORE");
    EXPECT_EQ(host::parting_words(*state, page), (std::vector<std::string>{"NO CORE"}));
}

// A terminal that another program left set not to wait (O_NONBLOCK on the
// shared open file) and whose reader falls behind: the write finds it full
// many times over, and still every byte of a frame must go out in order.
TEST(TerminalWrite, EveryByteReachesATerminalThatIsFullAndSetNotToWait) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // O_NOCTTY keeps this from becoming the test's own controlling terminal.
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    termios modes{};
    ASSERT_EQ(tcgetattr(terminal, &modes), 0);
    // Raw mode passes the bytes through unchanged, so what is received can be compared with what
    // was sent.
    cfmakeraw(&modes);
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &modes), 0);
    ASSERT_EQ(fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK), 0);

    std::string sent;
    // Half a megabyte is far more than the pseudo-terminal holds, and the numbered rows make a
    // lost or repeated piece show.
    for (int i = 0; sent.size() < 512 * 1024; i++) sent += "row " + std::to_string(i) + "\x1b[K";
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        // The wait lets the terminal fill up before the first read, and the short pause after each
        // read keeps the reader behind.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pollfd in{master, POLLIN, 0};
        // Two seconds without a byte end the loop, so if some are lost the join below still
        // returns and the test fails instead of hanging.
        while (received.size() < sent.size() && poll(&in, 1, 2000) > 0) {
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            received.append(buffer, static_cast<size_t>(n));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    EXPECT_TRUE(host::write_all(terminal, sent.data(), sent.size()));
    // received belongs to the reader until this join. It must not be looked at earlier.
    reader.join();
    EXPECT_EQ(received.size(), sent.size());
    // Compared inside EXPECT_TRUE, so that a failure does not print both long strings.
    EXPECT_TRUE(received == sent);
    close(terminal);
    close(master);
}

TEST(KzSetup, DrivesFromTheCurrentFolderAndTheDriveVariables) {
    harness::TempFolder b, c;
    // Static, so that the lambda needs no capture and can be passed as a plain function pointer in
    // the place of getenv.
    static std::map<std::string, std::string> variables;
    variables = {{"KZ_DRIVE_B", b.path()}, {"KZDEMO", "1"}};
    auto reader = [](const char* name) -> char* {
        auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.data();
    };
    host::KzSetup setup;
    EXPECT_EQ(host::read_setup(reader, "kz", &setup), "");
    // Folders are indexed from drive A: 0 is A, 1 is B, 2 is C. With no variable for it, C still
    // gets a folder, while A stays empty.
    EXPECT_EQ(setup.drive_folders[1], b.path());
    EXPECT_FALSE(setup.drive_folders[2].empty());
    EXPECT_TRUE(setup.drive_folders[0].empty());
    EXPECT_EQ(setup.demo, "1");

    variables["KZ_DRIVE_C"] = c.path();
    host::KzSetup replaced;
    EXPECT_EQ(host::read_setup(reader, "kz", &replaced), "");
    EXPECT_EQ(replaced.drive_folders[2], c.path());

    variables["KZ_DRIVE_H"] = "/no/such/folder";
    host::KzSetup wrong;
    // A wrong folder is reported as text that names the variable. An empty string means that all
    // went well.
    EXPECT_EQ(host::read_setup(reader, "kz", &wrong), "KZ_DRIVE_H names \"/no/such/folder\", which is not a folder");
}

// Each word gets a space before it, the first one too, as in the command tail DOS hands to a
// program.
TEST(KzSetup, TheArgumentsBecomeTheCommandTail) {
    EXPECT_EQ(host::command_tail({}), "");
    EXPECT_EQ(host::command_tail({"B:", "x"}), " B: x");
}

// A first argument that is no drive is a folder: drive C, and "C:" for kz.
TEST(KzSetup, AFolderArgumentBecomesDriveC) {
    harness::TempFolder c;
    struct Case {
        std::vector<std::string> words;
        std::string problem;
        std::vector<std::string> arguments;  // what kz gets
        bool folder_is_c;
        host::Request request = host::Request::Run;
    };
    // As many arguments as kz takes, and one more, the first naming no folder.
    const std::vector<std::string> eighteen(18, "x");
    std::vector<std::string> nineteen;
    for (int i = 1; i <= 19; i++) nineteen.push_back(std::to_string(i));
    const Case cases[] = {
        {{}, "", {}, false},
        {{"b:"}, "", {"b:"}, false},
        {{"Z"}, "", {"Z"}, false},
        {{"/?"}, "", {"/?"}, false},
        {{c.path(), "x"}, "", {"C:", "x"}, true},
        {{"/no/such/folder"}, "/no/such/folder: no such folder", {}, false},
        {{"-v"}, "unknown option -v (kz --help tells what kz takes)", {}, false},
        {{"--"}, "", {}, false},
        {{"--", c.path(), "-x"}, "", {"C:", "-x"}, true},
        {{"--", "-x"}, "-x: no such folder", {}, false},
        {{"/dev/null"}, "/dev/null: not a folder", {}, false},
        {{""}, "the folder's name is empty", {}, false},
        {{"b:", "--"}, "unknown option -- (kz --help tells what kz takes)", {}, false},
        {{"--help", "extra"}, "", {}, false, host::Request::Help},
        {{"b:", "--version"}, "", {}, false, host::Request::Version},
        {{"--version", "--help"}, "", {}, false, host::Request::Version},
        {{"--", "--help"}, "--help: no such folder", {}, false},
        {{"-v", "--help"}, "unknown option -v (kz --help tells what kz takes)", {}, false},
        {eighteen, "", eighteen, false},
        {nineteen, "", nineteen, false},  // for kz to refuse
    };
    for (const Case& k : cases) {
        std::vector<std::string> line{"kz"};
        line.insert(line.end(), k.words.begin(), k.words.end());
        std::vector<char*> argv;
        for (std::string& word : line) argv.push_back(word.data());
        host::KzSetup setup;
        setup.drive_folders[2] = "/the/current/folder";
        EXPECT_EQ(host::read_arguments(static_cast<int>(argv.size()), argv.data(), &setup), k.problem);
        EXPECT_EQ(setup.arguments, k.arguments);
        EXPECT_EQ(setup.drive_folders[2] == c.path(), k.folder_is_c);
        EXPECT_EQ(setup.request, k.request);
    }
}

}  // namespace
