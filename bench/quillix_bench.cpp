// Benchmark of the quillix pipeline: 100 MB of plain text and 100 MB of text
// dense with commands, each through quillix, cat and tr -d '\000', timed in
// the same run (best of three), with the ratios to cat and tr.
//
//     quillix_bench path/to/quillix [folder for the inputs]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr size_t INPUT_BYTES = 100'000'000;
constexpr int ROUNDS = 3;

const char* const WORDS[] = {"the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog", "Dear",
                             "Sir,", "yours", "faithfully", "printer", "letter", "1987."};
const char* const COMMANDS[] = {"[E]", "[D]", "[P]", "[27,64]", "['AB']", "[Y][N][X]", "[O][W][I]", "[C]",
                                "[2X7]", "[65'B']", "[L]", "[Z]", "[256]", "[q][E][r]", "[S]", "[T]", "[e,d]"};

struct Random {
    uint32_t state = 12345;
    uint32_t next(uint32_t below) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    }
};

// Lines of words up to about 72 columns, CR LF at each end; with
// command_share > 0 that share of the pieces are commands.
void write_input(const std::string& path, int command_share_percent) {
    std::string text;
    text.reserve(INPUT_BYTES + 100);
    Random random;
    size_t column = 0;
    while (text.size() < INPUT_BYTES) {
        bool command = static_cast<int>(random.next(100)) < command_share_percent;
        std::string piece = command ? COMMANDS[random.next(std::size(COMMANDS))]
                                    : std::string(WORDS[random.next(std::size(WORDS))]) + " ";
        text += piece;
        column += piece.size();
        if (column > 72) {
            text += "\r\n";
            column = 0;
        }
    }
    text.resize(INPUT_BYTES);
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Seconds for the command with the file as standard input and /dev/null as
// standard output and error; the best of ROUNDS.
double best_seconds(std::vector<std::string> argv, const std::string& input) {
    double best = 1e9;
    for (int round = 0; round < ROUNDS; round++) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        auto start = std::chrono::steady_clock::now();
        pid_t child;
        if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) != 0) {
            std::fprintf(stderr, "cannot run %s\n", args[0]);
            std::exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        posix_spawn_file_actions_destroy(&actions);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s failed\n", args[0]);
            std::exit(1);
        }
        if (seconds < best) best = seconds;
    }
    return best;
}

void measure(const char* name, const std::string& quillix, const std::string& input) {
    double filter = best_seconds({quillix}, input);
    double cat = best_seconds({"cat"}, input);
    double tr = best_seconds({"tr", "-d", "\\000"}, input);
    double mb = INPUT_BYTES / 1e6;
    std::printf("%-22s quillix %6.3f s (%6.0f MB/s)   cat %6.3f s   tr %6.3f s   quillix/cat %5.2f   quillix/tr %5.2f\n",
                name, filter, mb / filter, cat, tr, filter / cat, filter / tr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillix_bench path/to/quillix [folder]\n");
        return 2;
    }
    std::string folder = argc > 2 ? argv[2] : "/tmp";
    std::string plain = folder + "/quillix-bench-plain.txt", dense = folder + "/quillix-bench-dense.txt";
    write_input(plain, 0);
    write_input(dense, 50);
    std::printf("100 MB inputs, best of %d runs each\n", ROUNDS);
    measure("plain text", argv[1], plain);
    measure("dense with commands", argv[1], dense);
    std::remove(plain.c_str());
    std::remove(dense.c_str());
    return 0;
}
