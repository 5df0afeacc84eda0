// How long reading one directory table takes: search first and 299 search
// next, as the directory reader does them, over a folder of 10,000 host
// files, set against `ls -f` on the same folder timed in the same run.
//
//     dir_read_bench [files [entries [rounds]]]
//
// Each figure is the median of the rounds. `ls -f` lists the folder in its
// own order without sorting, the least any lister does, and its time
// includes starting the process, as a user typing it would see.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "machine/emulated/pc.h"
#include "machine/files.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string make_folder(int files) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kz-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    for (int i = 0; i < files; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "F%07d.TXT", i);
        std::ofstream(pattern + "/" + name) << "x";
    }
    return pattern;
}

// One table's read; the count of entries found.
int read_table(int entries) {
    machine::SearchRecord record;
    machine::dos_set_transfer_area(&record);
    machine::FileControlBlock block{};
    std::memset(block.name, '?', 11);
    int found = 0;
    uint8_t result = machine::dos_search_first(&block);
    while (result == 0 && ++found < entries) result = machine::dos_search_next(&block);
    return found;
}

double time_table_read(int entries, int rounds) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; i++) {
        auto start = Clock::now();
        int found = read_table(entries);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (found != entries) std::fprintf(stderr, "only %d entries found\n", found);
    }
    return median(ms);
}

double time_ls(const std::string& folder, int rounds) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string path = folder;
    char* argv[] = {const_cast<char*>("ls"), const_cast<char*>("-f"), path.data(), nullptr};
    std::vector<double> ms;
    for (int i = 0; i < rounds; i++) {
        auto start = Clock::now();
        pid_t child;
        if (posix_spawnp(&child, "ls", &actions, nullptr, argv, environ) != 0) std::abort();
        int status;
        waitpid(child, &status, 0);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    posix_spawn_file_actions_destroy(&actions);
    return median(ms);
}

}  // namespace

int main(int argc, char** argv) {
    int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    int entries = argc > 2 ? std::atoi(argv[2]) : 300;
    int rounds = argc > 3 ? std::atoi(argv[3]) : 21;
    std::string folder = make_folder(files);

    auto state = std::make_unique<emulated::PcState>();
    emulated::InProcessHost host;
    emulated::EmulatedPc pc(state.get(), &host);
    pc.map_drive('C', folder);
    pc.set_default_drive(2);

    read_table(entries);  // the folder into the host's caches, for both sides alike
    double table_ms = time_table_read(entries, rounds);
    double ls_ms = time_ls(folder, rounds);
    std::printf("search first + %d search next over %d files: %.3f ms (median of %d)\n", entries - 1, files,
                table_ms, rounds);
    std::printf("ls -f on the same folder:                   %.3f ms (median of %d)\n", ls_ms, rounds);
    std::printf("ratio (table read / ls -f):                  %.2f\n", table_ms / ls_ms);
    std::filesystem::remove_all(folder);
    return 0;
}
