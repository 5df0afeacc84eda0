// process_figures INPUT COMMAND [ARG...]: runs the command once with its
// standard input read from INPUT and its output thrown away, and prints
// "WALL_SECONDS CPU_SECONDS PEAK_KIB" of that run.
//
// A process's peak memory is counted from before its exec: a child forked
// from a large process (the benchmark's Python) starts at its parent's size.
// This launcher is linked statically and holds little, so the peak it reads
// is the command's own. The clock runs from just before the fork to just
// after the child is reaped, so no start-up of the caller is counted.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

double seconds_now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: process_figures INPUT COMMAND [ARG...]\n");
        return 2;
    }
    int input = open(argv[1], O_RDONLY | O_CLOEXEC);
    int output = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (input < 0 || output < 0) {
        std::perror(argv[1]);
        return 2;
    }
    double start = seconds_now();
    pid_t child = fork();
    if (child == 0) {
        if (dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0) _exit(126);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 2;
    }
    double wall = seconds_now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", argv[2], status);
        return 1;
    }
    std::printf("%.6f %.6f %ld\n", wall, seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime), usage.ru_maxrss);
    return 0;
}
