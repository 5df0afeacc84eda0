// The real PC's figures: the sizes of KZ.EXE and QUILLIX.COM, kz's code and
// static data, kz's memory_available at start, and quillix's resident
// footprint: its resident part piece by piece from the map, the memory that
// the DOS memory chain holds for it once it has ended (every block it owns,
// with its header, beside the program block alone) and the depth its stack
// reaches on the filter's deepest paths, measured under DOSBox.
//
//     dos_figures        (make bench-dos)
//
// memory_available at start is what main's heap reserve takes: the reserve
// is allocated from the heap break at the end of the static data and
// released at once, and everything kz allocates before its first key comes
// out of that one free block. So when kz first asks for a key, its
// stack_limit is the end of the static data + BLOCK_HEADER + the reserve +
// HEAP_GUARD. KEYFEED dumps kz's data segment right then; the map file
// says where stack_limit lies.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>

#include "bench/dos_map.h"
#include "kz/core/heap.h"
#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/dumps.h"
#include "tests/dosbox/quillix_figures.h"

namespace {

using bench::map_address;
using bench::read_file;

long file_bytes(const std::string& name) {
    std::error_code error;
    auto size = std::filesystem::file_size(dosbox::programs_folder() + "/" + name, error);
    return error ? -1 : static_cast<long>(size);
}

long memory_available_at_start(const std::string& kz_map) {
    long stack_limit_at = map_address(kz_map, "kz::stack_limit\n");
    long static_end = map_address(kz_map, "__static_end = ");
    if (stack_limit_at < 0 || static_end < 0 || !dosbox::available()) return -1;
    dosbox::DosboxPc dos;
    dos.d().write("KEYS.KEY", dosbox::KeyScript().data_mark().type("q").file_bytes());
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\KZ.EXE");
    if (!dos.run()) return -1;
    std::string data = dos.d().read("DATA01.DMP");
    if (data.size() < 0x10000) return -1;
    long stack_limit = static_cast<uint8_t>(data[stack_limit_at]) | static_cast<uint8_t>(data[stack_limit_at + 1]) << 8;
    return stack_limit - static_end - kz::BLOCK_HEADER - kz::HEAP_GUARD;
}

void print_quillix_figures() {
    std::printf("  resident part             %04lXh to %04lXh of the PSP, piece by piece:\n",
                dosbox::quillix_map_symbol("__resident_start"), dosbox::quillix_map_symbol("__resident_end"));
    for (const dosbox::ResidentPiece& piece : dosbox::quillix_resident_pieces()) {
        std::printf("    %-16s %-20s %5ld bytes\n", piece.section.c_str(), piece.object.c_str(), piece.bytes);
    }
    long stack = dosbox::quillix_map_symbol("resident_stack_top") - dosbox::quillix_map_symbol("resident_stack_bottom");
    std::printf("    %-16s %-20s %5ld bytes\n", "stack", "quillix.ld", stack);
    // Ticks land at other depths in every run: the least is the filter's own
    // deepest request, the most what a tick on top of it adds.
    constexpr int RUNS = 5;
    dosbox::StackRun run;
    uint16_t least = 0xFFFF, most = 0;
    for (int i = 0; i < RUNS; i++) {
        run = dosbox::run_deepest_paths(dosbox::deepest_paths_stream());
        if (!run.ran) {
            std::printf("  (no DOSBox: the memory chain and the stack are not measured)\n");
            return;
        }
        least = std::min(least, run.deepest);
        most = std::max(most, run.deepest);
    }
    std::printf("  program block             %6u bytes (%u paragraphs), from the memory chain under DOSBox\n",
                run.held.program_paragraphs * 16u, run.held.program_paragraphs);
    std::printf("  all memory held           %6u bytes in %u block(s), headers included\n", run.held.bytes,
                run.held.blocks);
    std::printf("  resident stack            %6u bytes: deepest use %u to %u in %d runs, interrupt allowance %ld\n",
                run.stack_bytes, least, most, RUNS, dosbox::quillix_map_symbol("RESIDENT_STACK_ALLOWANCE"));
}

// Seconds of one DOSBox run of kz with the key script on drive C as given.
double kz_run_seconds(const std::function<void(dosbox::DosboxPc&)>& fill, const dosbox::KeyScript& keys) {
    dosbox::DosboxPc dos;
    fill(dos);
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\KZ.EXE");
    auto start = std::chrono::steady_clock::now();
    bool finished = dos.run(120);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return finished ? took.count() : -1;
}

// End on a file of so many lines, and the first screen of a folder of so
// many files, under DOSBox: each as the run with the work less the same run
// without it, so that DOSBox's own start is not counted.
void print_large_figures() {
    using dosbox::KeyScript;
    using harness::Key;
    for (int lines : {1000, 10000, 100000}) {
        std::string text;
        for (int i = 0; i < lines; i++) {
            char line[80];
            std::snprintf(line, sizeof line, "%06d the quick brown fox jumps over the lazy dog %08d\r\n", i, i * 7);
            text += line;
        }
        auto fill = [&](dosbox::DosboxPc& dos) { dos.c().write("BIG.TXT", text); };
        double with_end = kz_run_seconds(fill, std::move(KeyScript().type("v").press(Key::End).type("q").type("q")));
        double without = kz_run_seconds(fill, std::move(KeyScript().type("v").type("q").type("q")));
        std::printf("  End on %6d lines        %6.2f s (aim: at most 2 s at 100,000)\n", lines, with_end - without);
    }
    for (int files : {50, 500, 5000}) {
        auto fill = [&](dosbox::DosboxPc& dos) {
            for (int i = 0; i < files; i++) {
                char name[16];
                std::snprintf(name, sizeof name, "F%05d.TXT", i);
                dos.c().write(name, "x");
            }
        };
        auto none = [](dosbox::DosboxPc& dos) { dos.c().write("ONE.TXT", "x"); };
        double many = kz_run_seconds(fill, std::move(KeyScript().type("q")));
        double one = kz_run_seconds(none, std::move(KeyScript().type("q")));
        std::printf("  first screen of %5d files %6.2f s (aim: at most 2 s at 5,000)\n", files, many - one);
    }
}

}  // namespace

int main() {
    std::string kz_map = read_file(dosbox::programs_folder() + "/KZ.MAP");
    long code_paragraphs = map_address(kz_map, "__code_paragraphs = ");
    std::printf("KZ.EXE                      %6ld bytes\n", file_bytes("KZ.EXE"));
    std::printf("  code segment              %6ld bytes\n", code_paragraphs < 0 ? -1 : code_paragraphs * 16);
    std::printf("  static data               %6ld bytes\n", map_address(kz_map, "__static_end = "));
    std::printf("  memory_available at start %6ld bytes (under DOSBox)\n", memory_available_at_start(kz_map));
    std::printf("QUILLIX.COM                 %6ld bytes\n", file_bytes("QUILLIX.COM"));
    print_quillix_figures();
    std::printf("kz under DOSBox, large files and folders:\n");
    print_large_figures();
    return 0;
}
