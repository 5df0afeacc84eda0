#include "tests/harness/session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/images.h"
#include "machine/emulated/dos_trace.h"
#include "machine/emulated/mouse_driver.h"
#include "tests/harness/monkey_keys.h"

namespace harness {

// Shared with the child: what the next run may use up.
struct Control {
    bool tick_budget;      // run until ticks_elapsed reaches tick_target
    uint32_t tick_target;  // in ticks_elapsed
};

namespace {

// A guard against a program that never comes to rest, not a measure of its
// speed: long enough that a loaded machine only slows a heavy run (5,000
// files deleted as a group) and never fails it.
constexpr int REST_TIMEOUT_MS = 300000;

// The child's side: virtual time, and a rest whenever there is nothing to do.
class ChildHost : public emulated::PcHost {
public:
    // Takes pointers to the session's descriptor fields because the pipes are only made later, in
    // start.
    ChildHost(Control* control, int* to_parent, int* from_parent)
        : control_(control), to_parent_(to_parent), from_parent_(from_parent) {}

    void idle(emulated::EmulatedPc& pc) override {
        pc.tick();
        bool rest = control_->tick_budget ? pc.state().ticks_elapsed >= control_->tick_target
                                          : !pc.key_waiting() && !emulated::mouse_waiting(pc.state());
        if (rest) wait_for_parent();
    }

    [[noreturn]] void ended(emulated::EmulatedPc&) override {
        char message = 'E';
        [[maybe_unused]] ssize_t n = write(*to_parent_, &message, 1);
        // Unlike exit, _exit skips the exit handlers and buffered output that fork copied from the
        // test process.
        _exit(0);
    }

private:
    void wait_for_parent() {
        char message = 'P';
        if (write(*to_parent_, &message, 1) != 1) _exit(1);
        char command;
        if (read(*from_parent_, &command, 1) != 1 || command == 'Q') _exit(0);
    }

    Control* control_;
    int* to_parent_;
    int* from_parent_;
};

template <typename T>
T* shared_allocation() {
    // The pages start zeroed and no constructor runs, so T must be usable as all zero bytes.
    // MAP_SHARED keeps one copy for both processes after the fork.
    void* p = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) std::abort();
    return static_cast<T*>(p);
}

std::string trim_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

Session::Session() : Session(host::kz_image()) {}

Session::Session(const emulated::ProgramImage& image) : image_(image) {
    state_ = shared_allocation<emulated::PcState>();
    control_ = shared_allocation<Control>();
    child_host_ = new ChildHost(control_, &from_child_, &to_child_);
    pc_ = new emulated::EmulatedPc(state_, child_host_);
}

Session::~Session() {
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (to_child_ >= 0) close(to_child_);
    if (from_child_ >= 0) close(from_child_);
    if (dos_calls_ >= 0) close(dos_calls_);
    delete pc_;
    delete child_host_;
    munmap(state_, sizeof(emulated::PcState));
    munmap(control_, sizeof(Control));
}

void Session::start(const std::string& tail) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) std::abort();
    child_ = fork();
    if (child_ == 0) {
        close(down[1]);
        close(up[0]);
        // In the child these are the ends it reads and writes.
        to_child_ = down[0];
        from_child_ = up[1];
        if (dos_calls_ >= 0) {
            emulated::set_dos_trace_sink([file = dos_calls_](const emulated::DosCall& call) {
                std::string line = std::string(call.line) + "\n";
                if (write(file, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(1);
            });
        }
        pc_->make_current();
        pc_->run(image_, tail);
    }
    close(down[0]);
    close(up[1]);
    to_child_ = down[1];
    from_child_ = up[0];
    resume('\0');
}

void Session::resume(char command) {
    if (finished_ || child_ <= 0) return;
    if (command != '\0' && write(to_child_, &command, 1) != 1) {
        ADD_FAILURE() << "the program's process is gone";
        finished_ = true;
        return;
    }
    pollfd p{from_child_, POLLIN, 0};
    // A dying child closes its pipe and wakes poll too, so the timeout is for one that keeps
    // running. child_ is kept after the kill for the destructor to reap.
    if (poll(&p, 1, REST_TIMEOUT_MS) <= 0) {
        ADD_FAILURE() << "the program did not come to rest within " << REST_TIMEOUT_MS << " ms";
        kill(child_, SIGKILL);
        finished_ = true;
        return;
    }
    char message = 0;
    if (read(from_child_, &message, 1) != 1) {
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
        finished_ = true;
        ADD_FAILURE() << "the program's process died"
                      << (WIFSIGNALED(status) ? " with signal " + std::to_string(WTERMSIG(status))
                                              : " with status " + std::to_string(WEXITSTATUS(status)));
        return;
    }
    if (message == 'E') {
        waitpid(child_, nullptr, 0);
        child_ = -1;
        finished_ = true;
    }
}

void Session::type(std::string_view text) {
    for (char c : text) push_word(key_word_for(c));
}

void Session::press(Key key, int times) {
    for (int i = 0; i < times; i++) push_word(static_cast<uint16_t>(key));
}

void Session::push_word(uint16_t key_word) { pc_->push_key(key_word); }

void Session::run() {
    control_->tick_budget = false;
    resume('R');
}

void Session::run_ticks(uint32_t ticks) {
    control_->tick_budget = true;
    // Counts from the ticks already passed: at 100, run_ticks(18) sets the target to 118.
    control_->tick_target = state_->ticks_elapsed + ticks;
    resume('R');
    control_->tick_budget = false;
}

// With burst 4, ten words run as 4, 4 and 2. An event counts towards its burst but happens at
// once, before the program takes the keys pushed just ahead of it. burst must be at least 1, as i
// advances by it.
void Session::play(const std::string& notation, int burst) {
    std::vector<uint16_t> words;
    if (!parse_key_notation(notation, &words)) {
        ADD_FAILURE() << "no key notation: " << notation;
        return;
    }
    for (size_t i = 0; i < words.size() && !ended(); i += burst) {
        for (size_t k = i; k < i + burst && k < words.size(); k++) {
            if (!play_event(*pc_, words[k])) push_word(words[k]);
        }
        run();
    }
}

bool Session::ended() const {
    return state_->run_state != emulated::RunState::Running &&
           state_->run_state != emulated::RunState::NotStarted;
}

const uint8_t* Session::text_page() const {
    // Bits 4 and 5 of the BIOS equipment word, both set, mean a monochrome adapter, which has its
    // own text segment.
    uint16_t segment = (state_->equipment & 0x30) == 0x30 ? emulated::MONO_SEGMENT : emulated::COLOUR_SEGMENT;
    return state_->memory + segment * 16u;
}

int Session::columns() const {
    const uint8_t* word = state_->memory + emulated::BIOS_COLUMNS_WORD;
    return word[0] | word[1] << 8;
}

std::string Session::row_untrimmed(int r) const {
    std::string text(static_cast<size_t>(columns()), ' ');
    for (int c = 0; c < columns(); c++) text[c] = static_cast<char>(character_at(r, c));
    return text;
}

std::string Session::row(int r) const { return trim_right(row_untrimmed(r)); }

Rows Session::rows(int top, int bottom) const {
    Rows result;
    for (int r = top; r <= bottom; r++) result.push_back(row(r));
    return result;
}

std::string Session::attributes(int r) const {
    std::string letters(static_cast<size_t>(columns()), '?');
    for (int c = 0; c < columns(); c++) {
        uint8_t a = attribute_at(r, c);
        letters[c] = a == 0x0F ? 'B' : a == 0x07 ? '.' : a == 0x70 ? 'R' : '?';
    }
    return letters;
}

uint8_t Session::character_at(int r, int column) const { return text_page()[(r * columns() + column) * 2]; }

uint8_t Session::attribute_at(int r, int column) const { return text_page()[(r * columns() + column) * 2 + 1]; }

void Session::trace_dos_calls() {
    if (dos_calls_ < 0) dos_calls_ = memfd_create("dos-calls", MFD_CLOEXEC);
    if (dos_calls_ < 0) ADD_FAILURE() << "no file for the trace of DOS calls: " << std::strerror(errno);
}

std::vector<std::string> Session::dos_calls() const {
    std::vector<std::string> lines;
    struct stat st {};
    if (dos_calls_ < 0 || fstat(dos_calls_, &st) != 0) return lines;
    std::string text(static_cast<size_t>(st.st_size), '\0');
    if (pread(dos_calls_, text.data(), text.size(), 0) != st.st_size) return lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

machine::FarPtr Session::vector(uint8_t n) const {
    machine::FarPtr p;
    // The interrupt table starts at address 0 with four bytes a vector, so 21h is at 84h.
    std::memcpy(&p, state_->memory + n * 4, 4);
    return p;
}

}  // namespace harness
