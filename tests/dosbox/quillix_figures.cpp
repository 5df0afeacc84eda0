#include "tests/dosbox/quillix_figures.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/dosbox/dosbox_pc.h"

namespace dosbox {

namespace {

constexpr uint8_t STACK_PATTERN = 0xA5;  // as STKMARK fills

std::string quillix_map() {
    std::ifstream in(programs_folder() + "/QUILLIX.MAP", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string hex(long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lX", value);
    return text;
}

}  // namespace

long quillix_map_symbol(const std::string& name) {
    std::string map = quillix_map();
    std::smatch found;
    // The name goes into the pattern unescaped, so it must hold no regex characters.
    if (!std::regex_search(map, found, std::regex("0x([0-9a-f]+) +" + name + "( = |\n)"))) return -1;
    return std::stol(found[1], nullptr, 16);
}

std::vector<ResidentPiece> quillix_resident_pieces() {
    std::string map = quillix_map();
    std::vector<ResidentPiece> pieces;
    // Captures the section, its hexadecimal size and the object's name without its folder; a size
    // of 0x1a becomes 26 bytes.
    std::regex piece(R"(\n (\.resident\.[a-z]+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+) [^\n]*?([a-z_]+\.(cpp|S)\.o)\)?\n)");
    for (std::sregex_iterator at(map.begin(), map.end(), piece), end; at != end; ++at) {
        pieces.push_back({(*at)[1], (*at)[3], std::stol((*at)[2], nullptr, 16)});
    }
    return pieces;
}

HeldMemory held_by_quillix(const Snapshot& snapshot) {
    HeldMemory held;
    for (const MemoryBlock& block : snapshot.blocks) {
        if (block.owner != 0 && block.name == "QUILLIX") held.psp = block.owner;
    }
    if (held.psp == 0) return held;
    // A second pass, since a block of the same owner may stand in the chain before the one that
    // names it.
    for (const MemoryBlock& block : snapshot.blocks) {
        if (block.owner != held.psp) continue;
        held.blocks++;
        held.bytes += 16u + block.paragraphs * 16u;
        if (block.name == "QUILLIX") held.program_paragraphs = block.paragraphs;
    }
    return held;
}

std::string deepest_paths_stream() {
    std::string round = "[" + std::string(127, ' ') +  // aborted at its 128th character
                        "[SSSSSSS]" +                   // aborted at its 128th code
                        "[" + std::string(125, ' ') + "]" +  // 127 blanks of padding
                        "[S]Z[Z][256][2X7][65'B'][Q][E][R]\r\n";
    std::string stream;
    for (int i = 0; i < 120; i++) stream += round;
    return stream;
}

StackRun run_deepest_paths(const std::string& input) {
    StackRun run;
    long start = quillix_map_symbol("__resident_start");
    long bottom = quillix_map_symbol("resident_stack_bottom");
    long top = quillix_map_symbol("resident_stack_top");
    if (start < 0 || bottom < 0 || top <= bottom || !available()) return run;
    run.stack_bytes = static_cast<uint16_t>(top - bottom);
    std::string where = hex(bottom - start) + " " + hex(top - bottom);
    DosboxPc dos;
    dos.d().write("IN.TXT", input);
    dos.command("D:\\PRNCAP.COM");
    dos.command("D:\\QUILLIX.COM >NUL");
    dos.command("D:\\SNAPSHOT.COM D:\\HELD.SNP");
    dos.command("D:\\STKMARK.COM F " + where);
    dos.command("D:\\PRNSEND.COM D:\\IN.TXT");
    dos.command("D:\\STKMARK.COM D " + where + " D:\\STACK.DMP");
    dos.command("D:\\PRNDUMP.COM D:\\OUT.PRN");
    if (!dos.run()) return run;
    std::string stack = dos.d().read("STACK.DMP");
    std::optional<Snapshot> snapshot = parse_snapshot(dos.d().read("HELD.SNP"));
    if (stack.size() != run.stack_bytes || !snapshot) return run;
    size_t untouched = 0;
    while (untouched < stack.size() && static_cast<uint8_t>(stack[untouched]) == STACK_PATTERN) untouched++;
    run.deepest = static_cast<uint16_t>(stack.size() - untouched);
    run.printed = dos.d().read("OUT.PRN");
    run.held = held_by_quillix(*snapshot);
    run.ran = true;
    return run;
}

}  // namespace dosbox
