// The terminal's printer with real pipes and commands: a job streamed as it
// is written, a reader that quits (EPIPE, never SIGPIPE), a command that
// never takes its job (the stall and the user's stop), and no command left
// running or unwaited for afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "host/terminal/terminal_printer.h"
#include "tests/harness/temp_folder.h"

namespace {

using host::TerminalPrinter;

// A clock so fast that the stall is a few milliseconds of real time.
constexpr uint32_t STALL_IN_MS_SPEED = 1000 * host::PRINTER_STALL_SECONDS / 20;

std::string read_some(int fd) {
    char buffer[256];
    ssize_t n = read(fd, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// Every command the printer ran has been waited for.
bool no_child_left() { return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

// The process has stopped running: gone, or a zombie left to whoever
// adopted it (a grandchild is never kz's to wait for). Waits for that up to
// a generous deadline: the signal that ends it takes its time to land.
bool ends(pid_t pid) {
    for (int i = 0; i < 1000; i++) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        size_t name_end = line.rfind(')');
        if (name_end != std::string::npos && line.compare(name_end, 3, ") Z") == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class PrinterPipe : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0); }
    harness::TempFolder folder;
    std::string fifo = folder.file("printer");
};

TEST_F(PrinterPipe, EachBlockReachesTheReaderAsItIsWritten) {
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    TerminalPrinter printer(fifo, nullptr);
    EXPECT_TRUE(printer.take("first block", 11, 0));
    EXPECT_EQ(read_some(reader), "first block") << "the block is in the pipe before the job ends";
    EXPECT_TRUE(printer.take("second", 6, 0));
    EXPECT_EQ(read_some(reader), "second");
    EXPECT_TRUE(printer.job_done(0));
    close(reader);
}

// The reader quits after the first block: with bytes still unread, or
// before the next block comes. Either way the job fails, and kz lives on.
TEST_F(PrinterPipe, AReaderThatQuitsFailsTheJob) {
    for (bool read_first : {false, true}) {
        int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        TerminalPrinter printer(fifo, nullptr, STALL_IN_MS_SPEED);
        EXPECT_TRUE(printer.take("0123456789", 10, 0));
        if (read_first) {
            EXPECT_EQ(read_some(reader), "0123456789");
        }
        close(reader);
        if (read_first) {
            EXPECT_FALSE(printer.take("more", 4, 0)) << "EPIPE fails the write";
        }
        EXPECT_FALSE(printer.job_done(0)) << (read_first ? "after a refused block" : "with bytes unread");
        // The next job starts anew: nobody reads, so it fails at once.
        EXPECT_FALSE(printer.take("again", 5, 0));
        EXPECT_FALSE(printer.job_done(0));
    }
}

TEST_F(PrinterPipe, APipeThatIsNotReadStallsTheJob) {
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    TerminalPrinter printer(fifo, nullptr, STALL_IN_MS_SPEED);
    std::string job(1 << 20, 'x');  // more than the pipe holds
    EXPECT_FALSE(printer.take(job.data(), job.size(), 0));
    EXPECT_FALSE(printer.job_done(0));
    close(reader);
}

struct CommandCase {
    const char* name;
    const char* command;  // %s: the folder
    size_t job_bytes;
    bool stop_asked;  // the watch answers that the user stopped the job
    bool printed;
    bool waits;  // the job must wait for the command, which never takes it all or never ends
};

class PrinterCommand : public ::testing::TestWithParam<CommandCase> {
protected:
    harness::TempFolder folder;
};

TEST_P(PrinterCommand, TheJobEndsAndNoCommandIsLeft) {
    const CommandCase& c = GetParam();
    char command[512];
    std::snprintf(command, sizeof command, c.command, folder.path().c_str(), folder.path().c_str());
    int watched = 0;
    // The stall cases run on a fast clock; a command that does take its job
    // must not be timed out by a loaded machine, so those run on the real one.
    // The user's stop runs on the real clock too: only the stop can end it soon.
    TerminalPrinter printer(
        command, [&] { return ++watched, c.stop_asked; }, c.printed || c.stop_asked ? 1 : STALL_IN_MS_SPEED);
    std::string job;
    for (int i = 0; job.size() < c.job_bytes; i++) job += "line " + std::to_string(i) + "\n";
    job.resize(c.job_bytes);
    // In blocks, as kz writes them.
    bool taken = true;
    for (size_t at = 0; taken && at < job.size(); at += 60000) {
        taken = printer.take(job.data() + at, std::min<size_t>(60000, job.size() - at), 0);
    }
    bool done = printer.job_done(0);
    EXPECT_EQ(taken && done, c.printed);
    if (c.printed) {
        EXPECT_EQ(folder.read("out"), job);
    } else if (c.stop_asked) {
        EXPECT_EQ(watched, 1) << "the job ended at the first stop";
    } else if (c.waits) {
        EXPECT_GT(watched, 0) << "the terminal was looked at while the job waited";
    }
    EXPECT_TRUE(no_child_left());
    // The command may have been ended between making the file and writing
    // its background process's number into it (a loaded machine, a fast
    // clock): then there is no number to follow.
    std::string pid_text = folder.exists("pid") ? folder.read("pid") : "";
    if (pid_text.find_first_of("0123456789") != std::string::npos) {
        pid_t pid = std::stoi(pid_text);
        EXPECT_TRUE(ends(pid)) << "a process of the command's group is still running";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PrinterCommand,
    ::testing::Values(
        CommandCase{"Small", "cat > %s/out", 100, false, true, false},
        CommandCase{"LargerThanThePipe", "cat > %s/out", 1 << 20, false, true, false},
        CommandCase{"Failing", "cat > /dev/null; exit 3", 100, false, false, false},
        CommandCase{"QuitsUnread", "true", 100, false, false, false},
        CommandCase{"NeverReadsASmallJob", "sleep 100000 & echo $! > %s/pid; wait", 100, false, false, true},
        CommandCase{"NeverReadsALargeJob", "sleep 100000 & echo $! > %s/pid; wait", 1 << 20, false, false,
                    true},
        CommandCase{"ReadsNothingAndNeverEnds", "yes", 100, false, false, true},
        CommandCase{"TakesItAllButNeverEnds", "cat > /dev/null; sleep 100000", 100, false, false, true},
        CommandCase{"StoppedByTheUser", "sleep 100000 & echo $! > %s/pid; wait", 100, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
