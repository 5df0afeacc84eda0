// kz's deepest stack use on the real PC, measured under DOSBox by painting
// the stack: PAINTMEM fills the free memory with A5h before KZ.EXE loads, kz
// runs a key script, and at its end KEYFEED dumps the data segment. The heap
// never passes stack_ceiling (STACK_RESERVE bytes below the stack's top), and
// nothing but the stack writes above it, so the lowest byte there that lost
// the paint is as deep as the stack has been, interrupts taken on kz's stack
// included.
//
//     stack_depth        (make bench-stack)
//
// Each line: the scenario, the deepest use in bytes below the stack's top,
// and what is left of STACK_RESERVE (the stack check stops kz with "NO CORE"
// once the stack comes down to stack_limit, at most stack_ceiling).
#include <cstdio>
#include <string>

#include "bench/dos_map.h"
#include "kz/core/heap.h"
#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/dumps.h"

namespace {

using bench::map_address;
using bench::read_file;
using dosbox::KeyScript;
using harness::Key;

constexpr uint8_t PAINT = 0xA5;

unsigned word_at(const std::string& data, long at) {
    return static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1]) << 8;
}

// Drive C: 298 numbered files, BIG.DAT and the help file, a full table.
void fill_drive(const harness::TempFolder& c) {
    for (int i = 0; i < 298; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        c.write(name, std::string(static_cast<size_t>(i % 5), 'x'));
    }
    c.write("BIG.DAT", std::string(40000, 'b'));
    c.write("ZADIVI.HLP", read_file(std::string(KZ_SOURCE_DIR) + "/data/zadivi.hlp"));
}

// The paragraphs DOS needs to load KZ.EXE, from its header.
int load_paragraphs(const std::string& exe) {
    auto word = [&exe](size_t at) { return static_cast<uint8_t>(exe[at]) | static_cast<uint8_t>(exe[at + 1]) << 8; };
    int last = word(2), pages = word(4), header = word(8), minimum = word(10);
    int file_bytes = (last == 0 ? pages : pages - 1) * 512 + last;
    return 16 + (file_bytes - header * 16 + 15) / 16 + minimum;
}

// The deepest stack use of one run, over the script's data marks (it ends
// with one and the keys that end kz), or -1.
long deepest_use(const std::string& kz_map, const KeyScript& keys, int paragraphs_left) {
    long ceiling_at = map_address(kz_map, "kz::stack_ceiling\n");
    long header_sp = word_at(read_file(dosbox::programs_folder() + "/KZ.EXE"), 0x10);
    if (ceiling_at < 0) return -1;

    dosbox::DosboxPc dos;
    fill_drive(dos.c());
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\PAINTMEM.COM");
    if (paragraphs_left != 0) dos.command("D:\\HOLDMEM.COM " + std::to_string(paragraphs_left));
    dos.command("D:\\KZ.EXE");
    if (!dos.run(60)) return -1;
    long deepest = -1;
    for (int n = 1; n < 100; n++) {
        char name[16];
        std::snprintf(name, sizeof name, "DATA%02d.DMP", n);
        if (!dos.d().exists(name)) continue;
        std::string data = dos.d().read(name);
        if (data.size() < 0x10000) return -1;
        long ceiling = word_at(data, ceiling_at);
        long top = ceiling + kz::STACK_RESERVE;
        // The guard below the ceiling is painted too; start there. The entry
        // code's first pushes go to the stack of the .EXE header, which lies
        // in the heap's room, or in this one when the segment is small.
        long at = ceiling - kz::HEAP_GUARD;
        while (at < top && (static_cast<uint8_t>(data[at]) == PAINT || (at >= header_sp - 16 && at < header_sp))) at++;
        if (top - at > deepest) deepest = top - at;
    }
    return deepest;
}

}  // namespace

int main() {
    if (!dosbox::available()) {
        std::printf("dosbox is not installed\n");
        return 1;
    }
    std::string kz_map = read_file(dosbox::programs_folder() + "/KZ.MAP");
    int little = load_paragraphs(read_file(dosbox::programs_folder() + "/KZ.EXE")) + 120;
    struct Scenario {
        const char* name;
        KeyScript keys;
        int paragraphs_left;
    };
    Scenario scenarios[] = {
        {"browse: Read Dir of 300 files, Find, Rename, Delete, Help, F5",
         KeyScript().type("rc\r").type("ff0100\r").type("nzz.txt\r").type("dy").type("h").press(Key::Esc)
             .type("z").press(Key::Esc).press(Key::F2).press(Key::PgUp).press(Key::F5), 0},
        {"copy: new, A and R after Help at the question, Z",
         KeyScript().type("fbig\r").type("cd:copy.dat\r").type("cd:copy.dat\r").type("h").press(Key::Esc).type("a")
             .type("cd:copy.dat\r").type("z").press(Key::Esc).type("r"), 0},
        {"view: V, forward, back, Help, F5",
         KeyScript().type("fbig\r").type("v").type("++-").type("h").press(Key::Esc).press(Key::F5), 0},
        {"short: Help at the question, Read Dir refused, help refused",
         KeyScript().press(Key::Esc).type("fbig\r").type("cd:copy.dat\r").type("cd:copy.dat\r").type("h").press(Key::Esc)
             .type("q").type("rc\r").press(Key::Esc).type("h").press(Key::Esc), little},
    };
    std::printf("STACK_RESERVE %u bytes; deepest stack use under DOSBox:\n", kz::STACK_RESERVE);
    for (Scenario& s : scenarios) {
        s.keys.data_mark().press(Key::F5).type("y");
        long deepest = deepest_use(kz_map, s.keys, s.paragraphs_left);
        std::printf("  %-62s %5ld bytes, %5ld left\n", s.name, deepest, deepest < 0 ? -1 : kz::STACK_RESERVE - deepest);
    }
    return 0;
}
