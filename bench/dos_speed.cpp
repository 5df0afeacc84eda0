// kz's file work on the real PC against DOS's own tools in the same DOSBox
// run: a copy (against COPY) on a 1.44 MB diskette, FAT12 and FAT16 hard
// disk images and a mounted host folder; a view to the end and a search for
// an absent key (against TYPE to NUL); the first screen of a folder of
// 1,000 entries (against DIR to NUL), which includes kz's start-up (a
// folder of one entry's first screen shows how much); a copy out of and a
// copy within a folder of 5,000 entries on FAT16, where DOS searches the
// whole folder for each name kz looks up; a copy of 9 MB on FAT16 and on the
// mounted folder, past the 8 MiB that DOSBox's control blocks reach.
//
//     dos_speed [WORK]   (make bench-dos; WORK: only the works whose name holds it)
//     KZ_DOS_PROGRAMS=FOLDER dos_speed   (another build's KZ.EXE and tools)
//
// Times are taken from inside the DOS session: each run's marks are files
// written to drive D, a host folder, whose modification times the host
// reads afterwards: `echo` before and after each peer's command, and
// KEYFEED's screen dumps at the marks of kz's key script, written when kz
// asks for the key after the work. DOSBox's start-up is in neither, and the
// host clock counts the time DOSBox spends inside a DOS call, which the
// emulated clock (the BIOS tick count) does not. Each work runs REPEATS
// times on each side in the one run, and the least time counts.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/dumps.h"
#include "tests/dosbox/fat_image.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

constexpr int REPEATS = 3;
// A run that takes longer has kz waiting for a key that never comes.
constexpr int RUN_SECONDS = 120;
constexpr size_t SMALL_BYTES = 700 * 1024 + 123;
constexpr size_t LARGE_BYTES = 4 * 1024 * 1024 + 123;
// Past 8 MiB, where DOSBox's control blocks no longer reach a byte a record
// and the machine layer goes through its handle services.
constexpr size_t HUGE_BYTES = 9 * 1024 * 1024 + 123;
// The viewer's index holds the lines of its blocks of the text buffer's
// size, which under DOSBox reach about 1.7 MB: the larger file viewed is
// within that.
constexpr size_t LARGE_VIEW_BYTES = 1536 * 1024 + 123;
constexpr int MANY_ENTRIES = 1000;
constexpr int LARGE_FOLDER_ENTRIES = 5000;

enum class Disk { DISKETTE, FAT12_HARD_DISK, FAT16_HARD_DISK, FOLDER };

const char* disk_name(Disk disk) {
    switch (disk) {
        case Disk::DISKETTE: return "1.44 MB diskette (FAT12)";
        case Disk::FAT12_HARD_DISK: return "16 MB hard disk (FAT12)";
        case Disk::FAT16_HARD_DISK: return "32 MB hard disk (FAT16)";
        case Disk::FOLDER: return "mounted folder";
    }
    return "";
}

// Text of lines of about 150 bytes, with no 1Ah, which would end TYPE.
std::string text_of(size_t bytes) {
    std::string line = std::string(140, 'x') + "\r\n";
    std::string text;
    for (int i = 0; text.size() < bytes; i++) text += std::to_string(i % 1000) + line;
    text.resize(bytes);
    return text;
}

// One row: a work of kz's and its peer's, with what each run does.
struct Work {
    std::string what;
    Disk disk;
    size_t bytes;              // of BIG.TXT, 0 for the folder's work
    std::string peer;          // the peer's command
    std::string peer_cleanup;  // after each of its runs
    KeyScript kz_keys;         // one run of kz: marks around the work
    std::string kz_cleanup;    // after each of kz's runs
    bool from_start = false;   // kz's time runs from its start to its first mark
    int entries = 0;           // of the folder MANY, for a folder's work
};

struct Times {
    long kz_us = -1;
    long peer_us = -1;
};

long modified_us(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return -1;
    return info.st_mtim.tv_sec * 1000000L + info.st_mtim.tv_nsec / 1000;
}

// The least time between marks a and b of each pair.
long least(const std::vector<std::pair<std::string, std::string>>& pairs) {
    long best = -1;
    for (const auto& [a, b] : pairs) {
        long from = modified_us(a), to = modified_us(b);
        if (from < 0 || to < 0) return -1;
        if (best < 0 || to - from < best) best = to - from;
    }
    return best;
}

std::string mark_name(int n) { return "M" + std::to_string(n) + ".TXT"; }

// A folder of small files, on the host.
void fill_folder(const std::string& folder, int entries) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < entries; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "F%07d.TXT", i);
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "w");
        if (f != nullptr) {
            std::fputs("entry\r\n", f);
            std::fclose(f);
        }
    }
}

Times measure(const Work& work) {
    dosbox::DosboxPc dos;
    std::unique_ptr<dosbox::FatImage> image;
    harness::TempFolder staging;
    bool folder_work = work.bytes == 0;
    if (folder_work) fill_folder(staging.file("MANY"), work.entries);
    if (!folder_work) staging.write("BIG.TXT", text_of(work.bytes));
    if (work.disk == Disk::FOLDER) {
        std::filesystem::copy(staging.path(), dos.c().path(), std::filesystem::copy_options::recursive);
    } else {
        std::string blank = work.disk == Disk::DISKETTE          ? dosbox::blank_diskette()
                            : work.disk == Disk::FAT12_HARD_DISK ? dosbox::hard_disk(12, 16)
                                                                 : dosbox::hard_disk(16, 32);
        image = std::make_unique<dosbox::FatImage>(blank);
        if (folder_work) image->write_folder(staging.file("MANY"));
        if (!folder_work) image->write("BIG.TXT", text_of(work.bytes), std::time(nullptr));
        dos.mount_c_image(image->path(), image->mount_options());
    }
    if (folder_work) dos.command("CD \\MANY");
    int marks = 0;
    std::vector<std::pair<std::string, std::string>> peer_pairs, kz_pairs;
    for (int i = 0; i < REPEATS; i++) {
        std::string a = mark_name(++marks), b = mark_name(++marks);
        dos.command("echo x > D:\\" + a);
        dos.command(work.peer);
        dos.command("echo x > D:\\" + b);
        if (!work.peer_cleanup.empty()) dos.command(work.peer_cleanup);
        peer_pairs.push_back({dos.d().file(a), dos.d().file(b)});
    }
    KeyScript keys;
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    size_t dumps = 0;
    for (int i = 0; i < REPEATS; i++) {
        for (uint16_t word : work.kz_keys.words()) keys.word(word);
        std::string start;
        if (work.from_start) {
            start = mark_name(++marks);
            dos.command("echo x > D:\\" + start);
        }
        dos.command("D:\\KZ.EXE");
        if (!work.kz_cleanup.empty()) dos.command(work.kz_cleanup);
        std::string first = dos.d().file(dosbox::dump_name(++dumps));
        std::string second = work.from_start ? first : dos.d().file(dosbox::dump_name(++dumps));
        kz_pairs.push_back({work.from_start ? dos.d().file(start) : first, second});
    }
    dos.d().write("KEYS.KEY", keys.file_bytes());
    if (!dos.run(RUN_SECONDS)) {
        std::fprintf(stderr, "(%s: DOSBox did not end within %d s)\n", work.what.c_str(), RUN_SECONDS);
        return {};
    }
    return {least(kz_pairs), least(peer_pairs)};
}

KeyScript copy_keys() { return std::move(KeyScript().mark().type("c").type("COPY.TXT\r").mark().type("q")); }
KeyScript view_keys() { return std::move(KeyScript().mark().type("v").press(Key::End).mark().type("q").type("q")); }
KeyScript search_keys() {
    return std::move(KeyScript().type("v").mark().type("s").type("ABSENTKEY\r").mark().press(Key::Esc).type("q")
                         .type("q"));
}

std::vector<Work> works() {
    std::vector<Work> all;
    const std::pair<Disk, size_t> copies[] = {
        {Disk::DISKETTE, SMALL_BYTES},        {Disk::FAT12_HARD_DISK, SMALL_BYTES},
        {Disk::FAT12_HARD_DISK, LARGE_BYTES}, {Disk::FAT16_HARD_DISK, SMALL_BYTES},
        {Disk::FAT16_HARD_DISK, LARGE_BYTES}, {Disk::FOLDER, SMALL_BYTES},
        {Disk::FOLDER, LARGE_BYTES}};
    for (const auto& [disk, bytes] : copies) {
        all.push_back({"copy", disk, bytes, "copy BIG.TXT PEER.TXT > NUL", "del PEER.TXT", copy_keys(),
                       "del COPY.TXT"});
    }
    for (Disk disk : {Disk::FAT16_HARD_DISK, Disk::FOLDER}) {
        all.push_back({"copy past 8 MiB", disk, HUGE_BYTES, "copy BIG.TXT PEER.TXT > NUL", "del PEER.TXT",
                       copy_keys(), "del COPY.TXT"});
    }
    const std::pair<Disk, size_t> reads[] = {
        {Disk::DISKETTE, SMALL_BYTES}, {Disk::FAT16_HARD_DISK, SMALL_BYTES}, {Disk::FAT16_HARD_DISK, LARGE_VIEW_BYTES}};
    for (const auto& [disk, bytes] : reads) {
        all.push_back({"view to the end", disk, bytes, "type BIG.TXT > NUL", "", view_keys(), ""});
        all.push_back({"search, absent key", disk, bytes, "type BIG.TXT > NUL", "", search_keys(), ""});
    }
    // kz's start-up alone, on a folder of one entry, tells what of the
    // first screen of 1,000 is the folder's read.
    for (Disk disk : {Disk::FAT16_HARD_DISK, Disk::FOLDER}) {
        for (int entries : {1, MANY_ENTRIES}) {
            Work first{entries == 1 ? "1 entry's first screen" : "1,000 entries' first screen", disk, 0, "dir > NUL",
                       "", KeyScript().mark().type("q"), ""};
            first.from_start = true;
            first.entries = entries;
            all.push_back(first);
        }
    }
    // The first file of the folder (below ".."), copied out of the folder
    // and within it.
    const char* first_file = "F0000000.TXT";
    Work large[] = {
        {"copy out of 5,000 entries", Disk::FAT16_HARD_DISK, 0, std::string("copy ") + first_file + " D:\\PEER.TXT > NUL",
         "del D:\\PEER.TXT", KeyScript().press(Key::Down).mark().type("c").type("D:\\COPY.TXT\r").mark().type("q"),
         "del D:\\COPY.TXT"},
        {"copy within 5,000 entries", Disk::FAT16_HARD_DISK, 0, std::string("copy ") + first_file + " PEER.TXT > NUL",
         "del PEER.TXT", KeyScript().press(Key::Down).mark().type("c").type("COPY.TXT\r").mark().type("q"),
         "del COPY.TXT"},
    };
    for (Work& work : large) {
        work.entries = LARGE_FOLDER_ENTRIES;
        all.push_back(work);
    }
    return all;
}

std::string size_text(size_t bytes) {
    if (bytes == 0) return "";
    if (bytes == HUGE_BYTES) return "9 MB";
    return bytes == LARGE_BYTES ? "4 MB" : bytes == LARGE_VIEW_BYTES ? "1.5 MB" : "700 KB";
}

std::string peer_name(const Work& work) { return work.peer.substr(0, work.peer.find(' ')); }

std::string ms(long us) {
    if (us < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%ld ms", us / 1000, us % 1000 / 100);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (!dosbox::available() || !dosbox::mtools_available() || !dosbox::dosfstools_available()) {
        std::printf("(kz against DOS's tools needs dosbox, mtools and dosfstools: make deps, as root)\n");
        return 0;
    }
    std::printf("\nkz against DOS's own tools under DOSBox (the least of %d runs each, DOSBox's start-up in neither)\n",
                REPEATS);
    std::printf("%-29s %-7s %-25s %11s %-6s %11s %7s\n", "work", "size", "disk", "kz", "peer", "peer", "kz/peer");
    std::vector<std::pair<Work, Times>> rows;
    for (const Work& work : works()) {
        if (argc > 1 && work.what.find(argv[1]) == std::string::npos) continue;
        Times t = measure(work);
        rows.push_back({work, t});
        double ratio = t.kz_us > 0 && t.peer_us > 0 ? static_cast<double>(t.kz_us) / t.peer_us : 0;
        std::printf("%-29s %-7s %-25s %11s %-6s %11s %7.1f\n", work.what.c_str(), size_text(work.bytes).c_str(),
                    disk_name(work.disk), ms(t.kz_us).c_str(), peer_name(work).c_str(), ms(t.peer_us).c_str(),
                    ratio);
    }
    // How each side grows from 700 KB to the larger size on the same disk.
    std::printf("growth from 700 KB on the same disk (the size grows %.1f times to 4 MB, %.1f times to 1.5 MB):\n",
                static_cast<double>(LARGE_BYTES) / SMALL_BYTES, static_cast<double>(LARGE_VIEW_BYTES) / SMALL_BYTES);
    for (const auto& [large, lt] : rows) {
        if (large.bytes != LARGE_BYTES && large.bytes != LARGE_VIEW_BYTES) continue;
        for (const auto& [small, st] : rows) {
            if (small.bytes != SMALL_BYTES || small.what != large.what || small.disk != large.disk) continue;
            if (st.kz_us <= 0 || st.peer_us <= 0) continue;
            std::printf("  %-27s %-7s %-25s kz %.1f times, %s %.1f times\n", large.what.c_str(),
                        size_text(large.bytes).c_str(), disk_name(large.disk), static_cast<double>(lt.kz_us) / st.kz_us,
                        peer_name(large).c_str(), static_cast<double>(lt.peer_us) / st.peer_us);
        }
    }
    return 0;
}
