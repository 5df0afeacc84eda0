// QUILLIX.COM under DOSBox: its banner and messages as on the emulated PC,
// the resident exit through the program segment prefix, and the same
// printer bytes as the host filter for the same input.
//
// The printer capture (PRNCAP) goes in front of the BIOS printer service
// first, so the filter's previous handler is the capture, which keeps every
// byte that reaches it; PRNSEND prints the input through interrupt 17h.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "host/images.h"
#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/dumps.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

namespace {

class Quillix : public dosbox::Scenario {};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The end of the resident part as the linker placed it: the bytes kept,
// counted from the start of the program segment prefix.
uint16_t resident_end() {
    std::string map = read_file(dosbox::programs_folder() + "/QUILLIX.MAP");
    std::smatch found;
    if (!std::regex_search(map, found, std::regex("0x([0-9a-f]+) +__resident_end = \\."))) return 0;
    return static_cast<uint16_t>(std::stoul(found[1], nullptr, 16));
}

// The host filter: build/bin/quillix with the identifiers, the input on its
// standard input.
std::string host_filter(const std::string& identifiers, const std::string& input) {
    harness::TempFolder folder;
    folder.write("in", input);
    std::string command = std::string(HOST_QUILLIX) + " " + identifiers + " < " + folder.file("in") + " > " +
                          folder.file("out") + " 2> /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return folder.read("out");
}

std::string emulated_console(const std::string& tail) {
    harness::Session s(host::quillix_image());
    s.start(tail);
    EXPECT_EQ(s.run_state(), emulated::RunState::Resident) << s.crash_reason();
    return s.console();
}

// A tail of blanks only is not among the cases: DOSBox's shell drops
// trailing blanks from a command tail, so QUILLIX would see none.
TEST_F(Quillix, BannerAndResidentExit) {
    for (const char* tail : {"", " {}", " !", " x y z"}) {
        SCOPED_TRACE(std::string("tail \"") + tail + "\"");
        dosbox::DosboxPc dos;
        dos.command("D:\\QUILLIX.COM" + std::string(tail) + ">D:\\BANNER.TXT");
        dos.command("D:\\SNAPSHOT.COM D:\\AFTER.SNP");
        ASSERT_TRUE(dos.run());
        EXPECT_EQ(dos.d().read("BANNER.TXT"), emulated_console(tail));

        std::optional<dosbox::Snapshot> after = dosbox::parse_snapshot(dos.d().read("AFTER.SNP"));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->printer_segment_start, "QUILL SHAPER 2.2");
        bool kept = false;
        for (const dosbox::MemoryBlock& block : after->blocks) {
            if (block.name != "QUILLIX") continue;
            kept = true;
            EXPECT_EQ(block.paragraphs, (resident_end() + 15) / 16) << "the resident exit keeps the resident part";
            // The vector's segment begins at the resident part, which
            // begins at a paragraph of the program's segment.
            EXPECT_EQ(after->vectors[0x17].segment, block.owner + 0x11);
        }
        EXPECT_TRUE(kept) << "no memory block of QUILLIX after its exit";
    }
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

INSTANTIATE_TEST_SUITE_P(Streams, QuillixFilter,
                         ::testing::Values(Stream{"EveryCommand", "", every_command()},
                                           Stream{"CurlyBraces", "{}", "a{E}b[E]c{27,64}d{Y}{P}\r\n"},
                                           Stream{"OneIdentifier", "!", "!E! and !P!!Z!\r\n"},
                                           Stream{"LongText", "", long_text()}),
                         [](const ::testing::TestParamInfo<Stream>& info) { return info.param.name; });

}  // namespace
