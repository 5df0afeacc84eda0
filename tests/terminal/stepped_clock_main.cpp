// kz_stepped_clock: build/bin/kz on a clock that moves only when the test
// says so, for the tmux sessions of the demonstration: whatever the load on
// the machine, the tour stands still on each screen until the test has
// looked at it.
//
// KZ_CLOCK_STEPS names a file to which the test appends one command a line:
//   screen    the clock runs until the screen changes (a frame unlike the
//             last one shown), then stands still again;
//   ticks N   the clock runs N ticks, whatever the screen does.
// Commands run in turn, one tick each time kz idles. Keys typed are taken
// and acted on whether the clock runs or not.
//
// Whenever the clock stands still, kz sets the terminal's title to
// "kz-clock DONE READ WAITING": the commands done, the key words kz has read
// and those typed that it has not read yet (a wait of its own for ticks
// holds them). The title goes out after the frame kz has shown, so a test
// that reads it from the pane knows that the pane shows that frame.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "host/images.h"
#include "host/terminal/real_clock.h"
#include "host/terminal/terminal_frame.h"
#include "host/terminal/terminal_restore.h"
#include "host/terminal/terminal_run.h"

namespace {

// How often a still clock looks for the test's next command.
constexpr int POLL_MILLISECONDS = 10;

struct Command {
    bool to_screen;     // run until the screen changes, rather than for ticks
    uint32_t ticks;     // the ticks to run (to_screen false)
};

class SteppedClock : public host::TickSource {
public:
    explicit SteppedClock(std::string steps_path) : steps_path_(std::move(steps_path)) {}

    uint32_t ticks_due(const emulated::EmulatedPc& pc) override {
        read_commands();
        bool changed = screen_changed(pc);
        const emulated::PcState& s = pc.state();
        if (running_ && (current_.to_screen ? changed : s.ticks_elapsed - started_at_ >= current_.ticks)) {
            running_ = false;
            done_++;
        }
        if (!running_ && !commands_.empty()) {
            current_ = commands_.front();
            commands_.pop_front();
            started_at_ = s.ticks_elapsed;
            running_ = !(current_.to_screen == false && current_.ticks == 0);
            if (!running_) done_++;
        }
        if (running_) return (s.ticks + 1) % emulated::TICKS_PER_DAY;
        report(s.keys.head, s.keys.tail - s.keys.head);
        return s.ticks;
    }

    int milliseconds_to_next_tick() const override { return POLL_MILLISECONDS; }

private:
    // The complete lines the test has added to the file since the last look.
    void read_commands() {
        int fd = open(steps_path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        char bytes[512];
        ssize_t n;
        while ((n = pread(fd, bytes, sizeof bytes, static_cast<off_t>(offset_))) > 0) {
            unread_.append(bytes, static_cast<size_t>(n));
            offset_ += static_cast<size_t>(n);
        }
        close(fd);
        for (size_t end; (end = unread_.find('\n')) != std::string::npos; unread_.erase(0, end + 1)) {
            std::string line = unread_.substr(0, end);
            if (line == "screen") {
                commands_.push_back({true, 0});
            } else if (line.rfind("ticks ", 0) == 0) {
                commands_.push_back({false, static_cast<uint32_t>(std::strtoul(line.c_str() + 6, nullptr, 10))});
            } else {
                std::fprintf(stderr, "kz_stepped_clock: unknown command \"%s\"\n", line.c_str());
                std::exit(2);
            }
        }
    }

    // Whether the page, the cursor or the rows differ from the last look.
    bool screen_changed(const emulated::EmulatedPc& pc) {
        const emulated::PcState& s = pc.state();
        const auto* page = reinterpret_cast<const char*>(&s.memory[pc.text_segment() * 16u]);
        std::string now(page, static_cast<size_t>(pc.screen_rows()) * host::PAGE_COLUMNS * 2);
        now += std::to_string(s.cursor_row) + ',' + std::to_string(s.cursor_column) + ',' + std::to_string(s.cursor_shape);
        if (now == last_screen_) return false;
        last_screen_ = now;
        return true;
    }

    void report(uint32_t keys_read, uint32_t keys_waiting) {
        std::string title = "\033]2;kz-clock " + std::to_string(done_) + ' ' + std::to_string(keys_read) + ' ' +
                            std::to_string(keys_waiting) + "\033\\";
        if (title == last_title_) return;
        host::write_all(STDOUT_FILENO, title.data(), title.size());
        last_title_ = title;
    }

    std::string steps_path_;
    size_t offset_ = 0;          // bytes of the file read so far
    std::string unread_;         // the start of a line not yet complete
    std::deque<Command> commands_;
    Command current_{};
    bool running_ = false;       // current_ is being run
    uint32_t started_at_ = 0;    // the PC's ticks_elapsed when current_ began
    uint32_t done_ = 0;          // commands done
    std::string last_screen_;
    std::string last_title_;
};

}  // namespace

int main(int argc, char** argv) {
    const char* steps = std::getenv("KZ_CLOCK_STEPS");
    if (steps == nullptr || *steps == '\0') {
        std::fprintf(stderr, "kz_stepped_clock: KZ_CLOCK_STEPS must name the file of the clock's commands\n");
        return 2;
    }
    static SteppedClock clock(steps);
    host::run_in_terminal(host::kz_image(), argc, argv, 1, &clock);
}
