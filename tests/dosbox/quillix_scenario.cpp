// QUILLIX.COM under DOSBox: its banner and messages as on the emulated PC,
// the resident exit through the program segment prefix, and the same
// printer bytes as the host filter for the same input.
//
// The printer capture (PRNCAP) goes in front of the BIOS printer service
// first, so the filter's previous handler is the capture, which keeps every
// byte that reaches it; PRNSEND prints the input through interrupt 17h.
#include <gtest/gtest.h>

#include <cstdio>

#include "host/images.h"
#include "runtime/version.h"
#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/dumps.h"
#include "tests/dosbox/quillix_figures.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

namespace {

class Quillix : public dosbox::Scenario {};

// The host filter: build/bin/quillix with the identifiers, the input on its
// standard input.
std::string host_filter(const std::string& identifiers, const std::string& input) {
    harness::TempFolder folder;
    folder.write("in", input);
    std::string option = identifiers.empty() ? "" : " -i '" + identifiers + "'";
    // Quoted, since the clone's path may hold blanks.
    std::string command = "'" + std::string(HOST_QUILLIX) + "'" + option + " < '" + folder.file("in") + "' > '" +
                          folder.file("out") + "' 2> /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return folder.read("out");
}

std::string emulated_usage() {
    harness::Session s(host::quillix_image());
    s.start(" /?");
    EXPECT_EQ(s.run_state(), emulated::RunState::Terminated) << s.crash_reason();
    return s.console();
}

std::string emulated_console(const std::string& tail) {
    harness::Session s(host::quillix_image());
    s.start(tail);
    EXPECT_EQ(s.run_state(), emulated::RunState::Resident) << s.crash_reason();
    return s.console();
}


// The resident layout of the real PC's link, which the emulated PC keeps
// too (host/images.h).
TEST_F(Quillix, EmulatedPcKeepsTheRealLayout) {
    machine::ResidentLayout layout = host::quillix_image().resident;
    EXPECT_EQ(dosbox::quillix_map_symbol("__resident_start"), layout.start);
    EXPECT_EQ(dosbox::quillix_map_symbol("resident_printer_entry"), layout.entry);
    EXPECT_EQ(dosbox::quillix_map_symbol("__resident_end"), layout.end);
}

// A tail of blanks only is not among the cases: DOSBox's shell drops
// trailing blanks from a command tail, so QUILLIX would see none.
TEST_F(Quillix, BannerAndResidentExit) {
    long start = dosbox::quillix_map_symbol("__resident_start");
    long end = dosbox::quillix_map_symbol("__resident_end");
    ASSERT_GT(start, 0);
    for (const char* tail : {"", " {}", " !", " x y z"}) {
        SCOPED_TRACE(std::string("tail \"") + tail + "\"");
        dosbox::DosboxPc dos;
        dos.command("D:\\QUILLIX.COM" + std::string(tail) + ">D:\\BANNER.TXT");
        dos.command("D:\\SNAPSHOT.COM D:\\AFTER.SNP");
        ASSERT_TRUE(dos.run());
        EXPECT_EQ(dos.d().read("BANNER.TXT"), emulated_console(tail));

        std::optional<dosbox::Snapshot> after = dosbox::parse_snapshot(dos.d().read("AFTER.SNP"));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->printer_segment_start, "QUILL SHAPER " + std::string(runtime::VERSION));
        dosbox::HeldMemory held = dosbox::held_by_quillix(*after);
        ASSERT_NE(held.psp, 0) << "no memory block of QUILLIX after its exit";
        EXPECT_EQ(held.blocks, 1) << "QUILLIX keeps its environment";
        EXPECT_EQ(held.program_paragraphs, (end + 15) / 16) << "the resident exit keeps the resident part";
        // The vector's segment begins at the resident part, which begins at
        // a paragraph of the program's segment.
        EXPECT_EQ(after->vectors[0x17].segment, held.psp + start / 16);
    }
}

// "/?" prints the usage and leaves DOS's memory chain and the printer
// vector as they were, a filter resident before or not.
TEST_F(Quillix, SlashQuestionMarkPrintsTheUsageAndKeepsNothing) {
    dosbox::DosboxPc dos;
    dos.command("D:\\SNAPSHOT.COM D:\\BEFORE.SNP");
    dos.command("D:\\QUILLIX.COM /? >D:\\USAGE.TXT");
    dos.record_exit_status("STATUS");
    dos.command("D:\\SNAPSHOT.COM D:\\AFTER.SNP");
    dos.command("D:\\QUILLIX.COM >NUL");
    dos.command("D:\\SNAPSHOT.COM D:\\RESIDENT.SNP");
    dos.command("D:\\QUILLIX.COM /? >NUL");
    dos.command("D:\\SNAPSHOT.COM D:\\AGAIN.SNP");
    ASSERT_TRUE(dos.run());
    EXPECT_EQ(dos.d().read("USAGE.TXT"), emulated_usage());
    EXPECT_EQ(dos.recorded_status("STATUS"), 0);
    std::optional<dosbox::Snapshot> before = dosbox::parse_snapshot(dos.d().read("BEFORE.SNP"));
    std::optional<dosbox::Snapshot> after = dosbox::parse_snapshot(dos.d().read("AFTER.SNP"));
    std::optional<dosbox::Snapshot> resident = dosbox::parse_snapshot(dos.d().read("RESIDENT.SNP"));
    std::optional<dosbox::Snapshot> again = dosbox::parse_snapshot(dos.d().read("AGAIN.SNP"));
    ASSERT_TRUE(before && after && resident && again);
    auto same_chain = [](const dosbox::Snapshot& a, const dosbox::Snapshot& b) {
        if (a.blocks.size() != b.blocks.size()) return false;
        for (size_t i = 0; i < a.blocks.size(); i++) {
            const dosbox::MemoryBlock &x = a.blocks[i], &y = b.blocks[i];
            if (x.kind != y.kind || x.owner != y.owner || x.paragraphs != y.paragraphs || x.name != y.name) return false;
        }
        return true;
    };
    EXPECT_TRUE(same_chain(*before, *after)) << "QUILLIX /? kept memory";
    EXPECT_EQ(after->vectors[0x17].segment, before->vectors[0x17].segment);
    EXPECT_EQ(after->vectors[0x17].offset, before->vectors[0x17].offset);
    EXPECT_TRUE(same_chain(*resident, *again)) << "QUILLIX /? kept memory with a filter resident";
    EXPECT_EQ(again->vectors[0x17].segment, resident->vectors[0x17].segment);
}

// A second QUILLIX finds the first by its signature, gives it the new
// identifiers and ends keeping nothing: one filter turns each command once.
TEST_F(Quillix, SecondRunChangesTheIdentifiersAndKeepsNothing) {
    const std::string input = "a[91E]b{91E}c\r\n";
    dosbox::DosboxPc dos;
    dos.d().write("IN.TXT", input);
    dos.command("D:\\PRNCAP.COM");
    dos.command("D:\\QUILLIX.COM >NUL");
    dos.command("D:\\SNAPSHOT.COM D:\\FIRST.SNP");
    dos.command("D:\\QUILLIX.COM {} >D:\\SECOND.TXT");
    dos.command("D:\\SNAPSHOT.COM D:\\SECOND.SNP");
    dos.command("D:\\PRNSEND.COM D:\\IN.TXT");
    dos.command("D:\\PRNDUMP.COM D:\\OUT.PRN");
    ASSERT_TRUE(dos.run());
    std::optional<dosbox::Snapshot> first = dosbox::parse_snapshot(dos.d().read("FIRST.SNP"));
    std::optional<dosbox::Snapshot> second = dosbox::parse_snapshot(dos.d().read("SECOND.SNP"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->vectors[0x17].segment, first->vectors[0x17].segment);
    EXPECT_EQ(second->vectors[0x17].offset, first->vectors[0x17].offset);
    int quillix_blocks = 0;
    for (const dosbox::MemoryBlock& block : second->blocks) quillix_blocks += block.owner != 0 && block.name == "QUILLIX";
    EXPECT_EQ(quillix_blocks, 1) << "the second run kept memory";
    EXPECT_EQ(dosbox::held_by_quillix(*second).bytes, dosbox::held_by_quillix(*first).bytes);
    EXPECT_EQ(dos.d().read("SECOND.TXT"),
              "\r\n QUILL SHAPER utility   Version " + std::string(runtime::VERSION) +
                  " \r\n\r\n QUILL SHAPER was already resident: its identifiers are now { and }. \r\n");
    EXPECT_EQ(dos.d().read("OUT.PRN"), host_filter("{}", input));
}

// Another resident program that hooked the printer service after QUILLIX
// hides the filter from the vector; a second QUILLIX still finds it, in the
// memory chain, and changes its identifiers instead of filtering twice.
TEST_F(Quillix, SecondRunFindsTheFilterUnderAnotherResidentProgram) {
    const std::string input = "a[91E]b{91E}c\r\n";
    dosbox::DosboxPc dos;
    dos.d().write("IN.TXT", input);
    dos.command("D:\\PRNCAP.COM");
    dos.command("D:\\QUILLIX.COM >NUL");
    dos.command("D:\\PRNPASS.COM");
    dos.command("D:\\SNAPSHOT.COM D:\\FIRST.SNP");
    dos.command("D:\\QUILLIX.COM {} >D:\\SECOND.TXT");
    dos.command("D:\\SNAPSHOT.COM D:\\SECOND.SNP");
    dos.command("D:\\PRNSEND.COM D:\\IN.TXT");
    dos.command("D:\\PRNDUMP.COM D:\\OUT.PRN");
    ASSERT_TRUE(dos.run());
    std::optional<dosbox::Snapshot> first = dosbox::parse_snapshot(dos.d().read("FIRST.SNP"));
    std::optional<dosbox::Snapshot> second = dosbox::parse_snapshot(dos.d().read("SECOND.SNP"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->vectors[0x17].segment, first->vectors[0x17].segment);
    EXPECT_EQ(dosbox::held_by_quillix(*second).bytes, dosbox::held_by_quillix(*first).bytes);
    EXPECT_NE(dos.d().read("SECOND.TXT").find("was already resident"), std::string::npos);
    EXPECT_EQ(dos.d().read("OUT.PRN"), host_filter("{}", input));
}

// A filter left in memory but unhooked (a program put back the vector it
// found) filters nothing: a second QUILLIX installs a filter of its own
// rather than change the identifiers of one that no request reaches.
TEST_F(Quillix, SecondRunInstallsWhenTheResidentFilterIsUnhooked) {
    const std::string input = "a[91E]b{91E}c\r\n";
    dosbox::DosboxPc dos;
    dos.d().write("IN.TXT", input);
    dos.command("D:\\PRNCAP.COM");
    dos.command("D:\\VECKEEP.COM S");
    dos.command("D:\\QUILLIX.COM >NUL");
    dos.command("D:\\VECKEEP.COM R");
    dos.command("D:\\QUILLIX.COM {} >D:\\SECOND.TXT");
    dos.command("D:\\PRNSEND.COM D:\\IN.TXT");
    dos.command("D:\\PRNDUMP.COM D:\\OUT.PRN");
    ASSERT_TRUE(dos.run());
    EXPECT_NE(dos.d().read("SECOND.TXT").find("has been initialized"), std::string::npos);
    EXPECT_EQ(dos.d().read("OUT.PRN"), host_filter("{}", input));
}

// A resident program that asks the printer's status on every timer tick
// (PRNTICK) enters the printer service again whenever a tick lands inside a
// request the filter is passing on: that request goes on untouched to the
// previous service, and the filter's own stack and state stay the outer
// request's.
TEST_F(Quillix, StatusRequestsFromTheTimerTickWhileTheFilterPrints) {
    std::string input = dosbox::deepest_paths_stream();
    dosbox::DosboxPc dos;
    dos.d().write("IN.TXT", input);
    dos.command("D:\\PRNCAP.COM");
    dos.command("D:\\QUILLIX.COM >NUL");
    dos.command("D:\\PRNTICK.COM");
    dos.command("D:\\PRNSEND.COM D:\\IN.TXT");
    dos.command("D:\\PRNDUMP.COM D:\\OUT.PRN");
    ASSERT_TRUE(dos.run()) << "DOSBox did not end";
    EXPECT_EQ(dos.d().read("OUT.PRN"), host_filter("", input));
}

// A 386 program gets every register back as it was, AH aside, whatever path
// its request takes through the filter: the high halves of the 32-bit
// registers and of ESP, FS and GS, and the flags as IRET gives them back
// (interrupts on or off as the caller had them). REGCHK writes a line for
// each register that comes back changed.
TEST_F(Quillix, EveryRegisterComesBackAsTheCallerHadIt) {
    dosbox::DosboxPc dos;
    dos.command("D:\\PRNCAP.COM");
    dos.command("D:\\QUILLIX.COM >NUL");
    dos.command("D:\\REGCHK.COM D:\\REGS.TXT");
    dos.command("D:\\PRNDUMP.COM D:\\OUT.PRN");
    ASSERT_TRUE(dos.run());
    ASSERT_TRUE(dos.d().exists("REGS.TXT")) << "REGCHK did not end";
    EXPECT_EQ(dos.d().read("REGS.TXT"), "");
    // A, E for printer 1, [E] and the aborted [Z; no status or initialise
    // request reaches the capture's bytes.
    EXPECT_EQ(dos.d().read("OUT.PRN"), "AE\x1b" "E   [Z");
}

// The resident stack holds the deepest request with room to spare for the
// hardware interrupts that nest on it (RESIDENT_STACK_ALLOWANCE in
// machine/dos/resident_entry.S); the printed bytes are the host filter's.
TEST_F(Quillix, StackHoldsTheDeepestPathsWithTheInterruptAllowance) {
    std::string input = dosbox::deepest_paths_stream();
    dosbox::StackRun run = dosbox::run_deepest_paths(input);
    ASSERT_TRUE(run.ran);
    long allowance = dosbox::quillix_map_symbol("RESIDENT_STACK_ALLOWANCE");
    ASSERT_GT(allowance, 0);
    RecordProperty("deepest", run.deepest);
    EXPECT_GT(run.deepest, 0) << "the stack was not used";
    EXPECT_LE(run.deepest + allowance, run.stack_bytes)
        << "the deepest request took " << run.deepest << " of " << run.stack_bytes << " bytes";
    EXPECT_EQ(run.held.blocks, 1);
    EXPECT_EQ(run.printed, host_filter("", input));
}

struct Stream {
    const char* name;
    const char* identifiers;  // the command line's identifiers
    std::string input;
};

void PrintTo(const Stream& stream, std::ostream* out) { *out << stream.name; }

class QuillixFilter : public dosbox::Scenario, public ::testing::WithParamInterface<Stream> {};

TEST_P(QuillixFilter, SamePrinterBytesAsTheHostFilter) {
    const Stream& stream = GetParam();
    dosbox::DosboxPc dos;
    dos.d().write("IN.TXT", stream.input);
    dos.command("D:\\PRNCAP.COM");
    dos.command(std::string("D:\\QUILLIX.COM ") + stream.identifiers + ">NUL");
    dos.command("D:\\PRNSEND.COM D:\\IN.TXT");
    dos.command("D:\\PRNDUMP.COM D:\\OUT.PRN");
    ASSERT_TRUE(dos.run());
    ASSERT_TRUE(dos.d().exists("OUT.PRN")) << "PRNDUMP wrote nothing";
    EXPECT_EQ(dos.d().read("OUT.PRN"), host_filter(stream.identifiers, stream.input));
}

// Every command and mode of the language, one after the other in one
// stream, so that the modes carry from one to the next as they do in the
// filter; each stream ends between commands.
std::string every_command() {
    return "[P][p][Y][P][X][0][256][Z]['AB'][O][E][I][27E][2X7][65'B']\x80[\x80]"
           "[S][N][C][W][D][L][T][V][B][, ,][\"]x\"][Q][E][R][E]\r\n" +
           std::string("[") + std::string(127, ' ') + "]" + "[" + std::string(125, ' ') + "]done\r\n";
}

// A long text: lines of prose with a command every few words.
std::string long_text() {
    std::string text;
    for (int line = 0; line < 300; line++) {
        text += "Line " + std::to_string(line) + ": the quick [E]brown[D] fox, [" + std::to_string(line % 300) +
                "] jumps [2,7]over[N] the lazy dog.\r\n";
    }
    return text;
}

// Text that seldom repeats: commands of random pieces (numbers past 255,
// strings, unknown letters, NUL, 1Ah, CR, LF and bytes from 80h, a second
// open inside, no close), side by side or between words, in every mode the
// pieces switch to. The host's pipeline keeps short commands and what
// follows them by the filter's state, so each comes in many states and
// most only once. It ends with more characters than a command holds, so
// that whatever command is open ends before the stream does.
std::string varied_text(char open, char close) {
    const std::string pieces[] = {"E", "D", "P", "L", "T", ",", " ", "S", "N", "W", "I", "O", "Q", "R", "X", "Y",
                                  "Z", "e", "q", "2", "7", "25", "255", "256", "27", "'", "\"", "'a'", "\"b\"",
                                  std::string(1, '\0'), "\x1a", "\r", "\n", "\xff", "\x80", "2X7", "a", "!"};
    std::string text;
    uint32_t state = 2718;
    auto next = [&](uint32_t n) {
        state = state * 1103515245 + 12345;
        return (state >> 8) % n;
    };
    while (text.size() < 12000) {
        if (next(3) == 0) {
            text += std::string(1 + next(6), static_cast<char>('a' + next(26))) + (next(2) ? " " : "\r\n");
            continue;
        }
        text += open;
        for (uint32_t n = next(8) == 0 ? next(30) : next(6); n > 0; n--) {
            text += next(10) == 0 ? std::string(1, open) : pieces[next(std::size(pieces))];
        }
        if (next(12) != 0) text += close;
        if (next(3) == 0) text += open + std::to_string(next(300)) + close;
    }
    return text + std::string(130, 'x') + "\r\n";
}

INSTANTIATE_TEST_SUITE_P(Streams, QuillixFilter,
                         ::testing::Values(Stream{"EveryCommand", "", every_command()},
                                           Stream{"CurlyBraces", "{}", "a{E}b[E]c{27,64}d{Y}{P}\r\n"},
                                           Stream{"OneIdentifier", "!", "!E! and !P!!Z!\r\n"},
                                           Stream{"LongText", "", long_text()},
                                           Stream{"VariedText", "", varied_text('[', ']')},
                                           Stream{"VariedTextOneIdentifier", "#", varied_text('#', '#')},
                                           Stream{"VariedTextLetterCloses", "(E", varied_text('(', 'E')}),
                         [](const ::testing::TestParamInfo<Stream>& info) { return info.param.name; });

}  // namespace
