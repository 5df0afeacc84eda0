// The printer filter on an emulated PC: installed by its own installer, then
// fed through interrupt 17h as any program prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/pipeline/command_replay.h"
#include "host/images.h"
#include "machine/emulated/pc.h"
#include "quillix/filter.h"
#include "runtime/version.h"

namespace {

using namespace std::string_literals;

constexpr uint8_t READY = 0x90;

class FilterPc {
public:
    explicit FilterPc(const std::string& tail = "") { ended_ = install(tail); }

    emulated::ProgramEnded install(const std::string& tail) {
        return emulated::run_in_process(pc_, host::quillix_image(), tail);
    }

    uint8_t request(uint8_t function, uint8_t character, uint16_t printer) {
        emulated::Registers regs;
        regs.ax = static_cast<uint16_t>(function << 8 | character);
        regs.dx = printer;
        pc_.call_interrupt(0x17, regs);
        EXPECT_EQ(regs.al(), character);
        return regs.ah();
    }

    // Prints the bytes on printer 0, one request each; returns what reached
    // the printer since the last call.
    std::string print(const std::string& bytes) {
        for (char c : bytes) request(0, static_cast<uint8_t>(c), 0);
        return printed();
    }

    std::string printed(uint16_t printer = 0) {
        std::string bytes;
        bytes.swap(pc_.printer_output(printer));
        return bytes;
    }

    std::string console() const { return std::string(state_->console, state_->console_length); }
    const uint8_t* block() { return pc_.at({0, pc_.vector(0x17).segment}); }
    const emulated::ProgramEnded& ended() const { return ended_; }
    emulated::EmulatedPc& pc() { return pc_; }

private:
    std::unique_ptr<emulated::PcState> state_{new emulated::PcState};
    emulated::InProcessHost host_;
    emulated::EmulatedPc pc_{state_.get(), &host_};
    emulated::ProgramEnded ended_{};
};

std::string blanks(size_t n) { return std::string(n, ' '); }

struct Case {
    std::string input;
    std::string printed;
};

// Each case on a freshly installed filter with the default identifiers.
TEST(Filter, CommandsBecomePrinterBytes) {
    const std::string N = "\x12\x14\x1B\x46\x1B\x48";
    const std::string S = "\x1B\x44\x08\x10\x18\x20\x28\x30\x38\x40\x48\x50\x58\x60\x68\x70\x78\x80\x00"s;
    const Case cases[] = {
        {"[P]", "\x0C" + blanks(3)},
        {"[p]", "\x0C" + blanks(3)},
        {"[Y][P]", "\x0C"},
        {"[Y]", ""},
        {"[0]", "\x00"s + blanks(3)},
        {"[255]", "\xFF" + blanks(5)},
        {"[256]", "[256]"},
        {"[Z]", "[Z]"},
        {"[E\x80]", "[E\x80]"},
        {"[E\xFF]", "[E\xFF]"},
        {"['AB']", "AB" + blanks(6)},
        {"[\"a]Q'\"]", "a]Q'" + blanks(8)},
        {"[O][E]", blanks(3) + "\x1D\x1F" + blanks(3)},
        {"[O][S][I][S]", blanks(9) + S + blanks(3)},
        {"[N]", N + blanks(3)},
        {"[E]", "\x1B\x45" + blanks(3)},
        {"[27,64]", "\x1B\x40" + blanks(7)},
        {"[27E]", "\x1B\x1B\x45" + blanks(5)},
        {"[2X7]", "\x1B" + blanks(5)},
        {"[65'B']", "BA" + blanks(7)},
        {"[1L]", "\x01\r\n" + blanks(4)},
        {"[1,,2 3]", "\x01\x02\x03" + blanks(8)},
        {"[PLTVB]", "\x0C\r\n\t\x0B\x07" + blanks(7)},
        {"[]", blanks(2)},
        {"[ ]", blanks(3)},
        {"[[]", "[[]"},
        {"a[B]c", "a\x07" + blanks(3) + "c"},
        {"]x[", "]x"},
        // Modes outlast commands; Q acts at once, so its own command is
        // printed as typed, and [R] is interpreted.
        {"[Q][E][R][E]", "[Q][E]" + blanks(3) + "\x1B\x45" + blanks(3)},
        {"[q][r]", "[q]" + blanks(3)},
        {"[Y][E][X][E]", "\x1B\x45" + blanks(3) + "\x1B\x45" + blanks(3)},
        // The limits: 127 characters make a command, the 128th aborts it.
        {"[" + blanks(125) + "]", blanks(127)},
        {"[" + blanks(126) + "]", "[" + blanks(126) + "]"},
        {"[" + blanks(127), "[" + blanks(127)},
        // 126 bytes from the N letters, then two numbers: the one at the
        // separator is the 127th, the one at the close the 128th.
        {"[" + std::string(21, 'N') + "1,2]", [&] {
             std::string codes;
             for (int i = 0; i < 21; i++) codes += N;
             return codes + "\x01\x02" + blanks(26);
         }()},
        {"[" + std::string(22, 'N') + "]", "[" + std::string(22, 'N') + "]"},
        // The 128th byte from a number sent at a separator, or from a
        // quoted string, aborts too; the rest passes on as ordinary text.
        {"[" + std::string(21, 'N') + "1,2,]", "[" + std::string(21, 'N') + "1,2,]"},
        {"[" + std::string(21, 'N') + "'ab']", "[" + std::string(21, 'N') + "'ab']"},
    };
    for (const Case& c : cases) {
        FilterPc pc;
        EXPECT_EQ(pc.print(c.input), c.printed) << "input " << c.input;
    }
}

TEST(Filter, OtherPrintersAndFunctionsPassUntouchedMidCommand) {
    FilterPc pc;
    EXPECT_EQ(pc.request(0, '[', 0), quillix::STATUS_COLLECTED);
    EXPECT_EQ(pc.request(0, '[', 1), READY);
    EXPECT_EQ(pc.request(2, 0, 0), READY);
    EXPECT_EQ(pc.request(0, 'E', 0), quillix::STATUS_COLLECTED);
    EXPECT_EQ(pc.printed(), "");
    EXPECT_EQ(pc.printed(1), "[");
    EXPECT_EQ(pc.request(0, ']', 0), READY);
    EXPECT_EQ(pc.printed(), "\x1B\x45" + blanks(3));
    EXPECT_EQ(pc.request(0, 'x', 0), READY);
    EXPECT_EQ(pc.request(0, 'x', 1), READY);
}

TEST(Filter, EndOfStreamPrintsTheOpenCommandAsTyped) {
    FilterPc pc;
    EXPECT_EQ(pc.print("a[E]b['x"), "a\x1B\x45" + blanks(3) + "b");
    EXPECT_EQ(quillix::flush_command(), READY);
    EXPECT_EQ(pc.printed(), "['x");
    EXPECT_EQ(quillix::flush_command(), quillix::STATUS_COLLECTED);
    EXPECT_EQ(pc.print("[E]"), "\x1B\x45" + blanks(3));
}

// load_printer_table copies a table by its size, so each table's end marker
// must be its last byte: the walk over its entries ends there.
TEST(Filter, EachPrinterTableEndsAtItsLastByte) {
    struct Table {
        const uint8_t* bytes;
        uint16_t size;
    };
    for (Table t : {Table{quillix::resident_block.TABLE_I, quillix::TABLE_I_BYTES},
                    Table{quillix::resident_block.TABLE_O, quillix::TABLE_O_BYTES}}) {
        uint16_t at = 0;
        while (at < t.size && t.bytes[at] != quillix::TABLE_END) at = static_cast<uint16_t>(at + 2 + t.bytes[at + 1]);
        EXPECT_EQ(at, t.size - 1);
    }
}

struct IdentifierCase {
    std::string tail;
    std::string input;
    std::string printed;
};

TEST(Installer, TakesIdentifiersFromTheFirstTenTailCharacters) {
    const std::string E = "\x1B\x45" + blanks(3);
    const IdentifierCase cases[] = {
        {"", "[E]", E},
        {"   ", "[E]", E},
        {" {}", "{E}[E]", E + "[E]"},
        {"{}", "{E}", E},
        {" !", "!E!", E},
        {" x y z", "xEyz", E + "z"},
        {" x y z", "xEzy", "xEzy"},
        {" ]{", "]E{", E},
        {blanks(9) + "{}", "{E{", E},
        {blanks(10) + "{}", "{E}[E]", "{E}" + E},
    };
    for (const IdentifierCase& c : cases) {
        FilterPc pc(c.tail);
        EXPECT_EQ(pc.print(c.input), c.printed) << "tail \"" << c.tail << "\" input " << c.input;
    }
}

TEST(Installer, ShowsTheBannerAndTheDefaultsOnlyForAnEmptyTail) {
    const std::string banner = "\r\n QUILL SHAPER utility   Version " + std::string(runtime::VERSION) + " \r\n";
    const std::string done = "\r\n QUILL SHAPER has been initialized. \r\n";
    const std::string defaults =
        "\r\n\n Square Brackets ([]) will be used as \r\n default format identifiers. \r\n\n"
        " To select different format \r\n identifiers, simply type the \r\n identifiers you want"
        " after the \r\n QUILLIX command.  Example: \r\n\n A>QUILLIX {} \r\n\n to use curly"
        " brackets instead. \r\n";
    EXPECT_EQ(FilterPc("").console(), banner + defaults + done);
    EXPECT_EQ(FilterPc(" {}").console(), banner + done);
    EXPECT_EQ(FilterPc("  ").console(), banner + done);
}

// The layout of the real PC's link: the resident part from 60h of the
// prefix, the vector's segment beginning at the FilterBlock, the prefix's
// environment word cleared.
TEST(Installer, StaysResidentWithTheSignatureAtTheVectorsSegment) {
    FilterPc pc;
    EXPECT_EQ(pc.ended().how, emulated::RunState::Resident);
    EXPECT_EQ(pc.pc().state().resident_paragraphs, (host::QUILLIX_RESIDENT_END + 15) / 16);
    machine::FarPtr vector = pc.pc().vector(0x17);
    EXPECT_EQ(vector.segment, emulated::PSP_SEGMENT + host::QUILLIX_RESIDENT_START / 16);
    EXPECT_EQ(vector.offset, sizeof(quillix::FilterBlock));
    std::string signature = "QUILL SHAPER " + std::string(runtime::VERSION);
    EXPECT_EQ(std::memcmp(pc.pc().at({0, vector.segment}), signature.data(), 16), 0);
    const uint8_t* psp = pc.pc().linear(emulated::PSP_SEGMENT * 16u);
    EXPECT_EQ(psp[1], 0x27);
    EXPECT_EQ(psp[emulated::PSP_ENVIRONMENT] | psp[emulated::PSP_ENVIRONMENT + 1] << 8, 0) << "the environment is kept";
}

// A second run finds the first filter, gives it the new identifiers and
// keeps nothing: one filter stays in the chain, so a command is turned once.
TEST(Installer, ASecondRunChangesTheResidentFiltersIdentifiers) {
    const std::string banner = "\r\n QUILL SHAPER utility   Version " + std::string(runtime::VERSION) + " \r\n";
    const std::string already = "\r\n QUILL SHAPER was already resident: its identifiers are now { and }. \r\n";
    FilterPc pc;
    machine::FarPtr first = pc.pc().vector(0x17);
    // [91E] sends 91 (an open bracket), ESC E and five blanks: a second
    // filter in the chain would take that bracket as the start of a command.
    const std::string turned = "a[\x1B\x45" + blanks(5) + "b";
    EXPECT_EQ(pc.print("a[91E]b"), turned);
    size_t before = pc.console().size();
    EXPECT_EQ(pc.install(" {}").how, emulated::RunState::Terminated);
    EXPECT_EQ(pc.console().substr(before), banner + already);
    EXPECT_EQ(pc.pc().vector(0x17).segment, first.segment);
    EXPECT_EQ(pc.pc().vector(0x17).offset, first.offset);
    EXPECT_EQ(pc.print("{E}[E]"), "\x1B\x45" + blanks(3) + "[E]");
    // With no identifiers the resident filter goes back to square brackets.
    EXPECT_EQ(pc.install("").how, emulated::RunState::Terminated);
    EXPECT_EQ(pc.print("a[91E]b{E}"), turned + "{E}");
    // A "$", which would end a print-string text, is named all the same.
    before = pc.console().size();
    EXPECT_EQ(pc.install(" $").how, emulated::RunState::Terminated);
    EXPECT_NE(pc.console().find("its identifiers are now $ and $. \r\n", before), std::string::npos);
}

// "/?" prints the usage, and nothing is placed, hooked or kept.
TEST(Installer, SlashQuestionMarkPrintsTheUsageAndKeepsNothing) {
    FilterPc pc;
    machine::FarPtr first = pc.pc().vector(0x17);
    size_t before = pc.console().size();
    EXPECT_EQ(pc.install(" /?").how, emulated::RunState::Terminated);
    EXPECT_EQ(pc.console().substr(before, 15), "\r\n QUILLIX [xy]");
    EXPECT_EQ(pc.pc().vector(0x17).offset, first.offset);
    EXPECT_EQ(pc.pc().vector(0x17).segment, first.segment);
    EXPECT_EQ(pc.print("{E}[E]"), "{E}\x1B\x45" + blanks(3)) << "the first filter keeps its identifiers";
}

// The pipeline replays a command it has seen in the same state: what it
// prints and the block it leaves are those of one request a character,
// however the text is cut.
TEST(Pipeline, ReplayedCommandsPrintAsEachRequestWould) {
    std::string text = "Dear [E]Sir[D], [E]x[E] [Y][E][X][E] [Q][E][R][E] [O][S][I][S] ['a]b'] [\"]\"] [27,64]"
                       "[1L] [Z] [E[E]] [" + blanks(130) + "] [" + std::string(22, 'N') + "] [] [NNNNNNNNNNNNNNN]";
    text += text;  // every command again, in the states the first time left
    text += "[E";
    for (size_t cut : {1, 2, 5, 64, 4096}) {
        FilterPc by_request;
        std::string expected = by_request.print(text);
        FilterPc replayed;
        host::CommandReplay replay;
        for (size_t i = 0; i < text.size(); i += cut) {
            replay.print(replayed.pc(), reinterpret_cast<const uint8_t*>(text.data()) + i,
                         std::min(cut, text.size() - i), 0);
        }
        EXPECT_EQ(replayed.printed(), expected) << "cut every " << cut;
        EXPECT_EQ(std::memcmp(replayed.block(), by_request.block(), sizeof(quillix::FilterBlock)), 0)
            << "cut every " << cut;
    }
}

// The same on long text where commands, commands side by side and words
// come back in many states (modes, the other printer table, literal mode),
// with failures before the close (one followed by a second command within
// the same close), strings, commands too long to keep and one left open
// where a piece is cut; with the default identifiers and with one character
// for both, the text given twice, and the block compared after every piece.
TEST(Pipeline, ReplaysPrintAsEachRequestWouldOnVariedText) {
    const std::string pieces[] = {
        "Dear ", "Sir, ", "a ", "\r\n", "1987. ", "{x} ", "[E]", "[D]", "[P]", "[27,64]", "['AB']",
        "[Y][N][X]", "[O][W][I]", "[C]", "[2X7]", "[65'B']", "[L]", "[Z]", "[256]", "[q][E][r]", "[S]",
        "[e,d]", "[T][T]", "[E[E]]", "[EZ[T]", "[\"]\"]", "[Q]", "[R]", "[" + std::string(20, 'N') + "]",
        "[", "]", "[ , ]", "[1L][2L][3L][4L]"};
    for (const char* identifiers : {"", " ||"}) {
        std::string text;
        uint32_t state = 12345;
        for (int i = 0; i < 3000; i++) {
            state = state * 1103515245 + 12345;
            text += pieces[(state >> 8) % std::size(pieces)];
        }
        auto bracket = [](char c) { return c == '[' || c == ']'; };
        if (*identifiers != 0) std::replace_if(text.begin(), text.end(), bracket, '|');
        text += text;
        for (size_t cut : {7, 300, 1 << 16}) {
            FilterPc by_request(identifiers);
            FilterPc replayed(identifiers);
            host::CommandReplay replay;
            std::string expected, printed;
            for (size_t i = 0; i < text.size(); i += cut) {
                std::string piece = text.substr(i, cut);
                by_request.pc().make_current();
                expected += by_request.print(piece);
                replayed.pc().make_current();
                replay.print(replayed.pc(), reinterpret_cast<const uint8_t*>(piece.data()), piece.size(), 0);
                printed += replayed.printed();
                if (std::memcmp(replayed.block(), by_request.block(), sizeof(quillix::FilterBlock)) != 0) {
                    ADD_FAILURE() << "another block after " << i + piece.size() << " bytes, identifiers \""
                                  << identifiers << "\", cut every " << cut;
                    break;
                }
            }
            EXPECT_EQ(printed, expected) << "identifiers \"" << identifiers << "\", cut every " << cut;
        }
    }
}

// The pipeline as a user runs it: identifiers by option, text on standard
// input, printer bytes on standard output, and no banner on a standard
// error that is a file; a command left open at the end is printed as typed.
TEST(Pipeline, FiltersStandardInputToStandardOutput) {
    char folder[] = "/tmp/quillix-pipeline-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string in = std::string(folder) + "/in", out = std::string(folder) + "/out", err = std::string(folder) + "/err";
    {
        std::ofstream text(in, std::ios::binary);
        text << "Dear {E}Sir{D},\0[E] {P"s;
    }
    // The quillix of the tests' own variant is the one beside this program
    // (bin or san/bin), whoever runs it.
    auto pipeline = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quillix";
    ASSERT_TRUE(std::filesystem::exists(pipeline)) << pipeline;
    std::string command = "'" + pipeline.string() + "' -i '{}' <" + in + " >" + out + " 2>" + err;
    EXPECT_EQ(std::system(command.c_str()), 0);
    auto contents = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    EXPECT_EQ(contents(out), "Dear \x1B\x45   Sir\x1B\x47   ,\0[E] {P"s);
    EXPECT_EQ(contents(err), "") << "the banner is for a terminal, not for a file";
    std::filesystem::remove_all(folder);
}

}  // namespace
