// Fuzz target: a monkey at kz's keyboard. kz runs whole on the emulated PC
// over the drives of MonkeyDrives, and the fuzzer's bytes are its keys
// (tests/harness/monkey_keys.h), then a way out, typed one at a time (or a
// few, typed ahead) whenever kz has taken those before. After every key and
// at the end, what a user relies on:
//
// - kz takes each key within KEY_TICKS of virtual time (a demonstration's
//   waits are virtual time too);
// - nothing changes in the folder that holds the drives' folders, nothing in
//   a drive's folder unless the key just taken confirmed a command that
//   writes to that drive (or the demonstration plays), and a read-only file
//   never;
// - the heap's blocks tile it from the static data to the break, each handed
//   out or free, the free ones in ascending order and apart, and
//   memory_available never exceeds the heap's size at the start; back at the
//   list of a table, with no write since it was shown, kz holds the same
//   blocks as then (the viewer, the help screen and the tables of Read Dir
//   give back all they took) and memory_available is as high;
// - when kz ends: every vector, the interrupt mask, the cursor shape and the
//   default drive as they were, the mouse driver's cursor hidden, the emulated PC not crashed, exit status 0
//   only after a Q or a Y (or DOS's own end after Ctrl-Break or a critical
//   error), and no fatal stop but for want of memory at the start-up (with
//   these drives no other may come).
//
// A broken one is printed with the keys that led to it as a session test,
// and aborts. The address and undefined-behaviour sanitizers watch the rest.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/images.h"
#include "kz/browser/dir_table.h"
#include "kz/core/heap.h"
#include "kz/core/stops.h"
#include "kz/screen/demo.h"
#include "kz/screen/keys.h"
#include "kz/screen/screen.h"
#include "machine/emulated/mouse_driver.h"
#include "machine/emulated/pc.h"
#include "machine/memory.h"
#include "tests/fuzz/program_image.h"
#include "tests/harness/monkey_drives.h"
#include "tests/harness/monkey_keys.h"

namespace {

constexpr uint32_t KEY_TICKS = 2000;  // about 110 seconds; the longest demonstration wait is 162 ticks
constexpr uint32_t END_TICKS = 400;   // after the last key, for a wait under way to run out
constexpr size_t TABLE_DEPTH_LIMIT = 0x10000 / sizeof(kz::DirTable);
constexpr int HEAP_BLOCKS_LIMIT = 0x10000 / kz::BLOCK_HEADER;
constexpr uint32_t WATCHED = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                             IN_DELETE_SELF | IN_MOVE_SELF;

// Prompts and questions whose answer may write to a drive, and which drive.
// A move writes both its drives: any.
enum class Writes { NAMED_DRIVE, CURRENT_DRIVE, DRIVE_NAMED_BEFORE, ANY };
struct WritingPrompt {
    const char* text;
    Writes drive;
};
const WritingPrompt WRITING_PROMPTS[] = {
    {"Destination Filename : ", Writes::NAMED_DRIVE},      {"Put Block to File : ", Writes::NAMED_DRIVE},
    {"Enter New Filename : ", Writes::CURRENT_DRIVE},      {"DELETE ", Writes::CURRENT_DRIVE},
    {"Destination File Exists", Writes::DRIVE_NAMED_BEFORE}, {"Enter Folder Name : ", Writes::CURRENT_DRIVE},
    {"Copy to : ", Writes::NAMED_DRIVE},                    {"COPY ", Writes::DRIVE_NAMED_BEFORE},
    {"Move to : ", Writes::ANY},                            {"MOVE ", Writes::ANY},
};
// What a key allows to change: nothing, files of one drive, or of any.
constexpr char NO_DRIVE = '\0';
constexpr char ANY_DRIVE = '*';
const char CONFIRMING_CHARACTERS[] = "\rYyAaRrLl";  // L: Replace aLl in a group
const char BROWSER_LINE[] = "KZ : ";
const char LIST_KEYS_LINE[] = "F1 First File";
const char* const STOP_TEXTS[] = {"MEMORY EXHAUSTED", "FREE", "NO CORE"};

struct KeysPlayed {};  // thrown when the keys are played out and kz still runs
struct KzEnded {};     // thrown when kz has ended

struct Fixture;
Fixture* fixture;

harness::MonkeyRun run;
std::vector<uint16_t> keys;  // what the run types
size_t next_key = 0;         // index of the next key to type

void remove_fixture();

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "\nkz key fuzz: %s\nafter key %zu of %zu: %s\n\n%s\n", what.c_str(), next_key,
                 keys.size(), harness::key_notation(keys).c_str(),
                 harness::monkey_session_test(run, next_key, what).c_str());
    remove_fixture();
    std::abort();
}

constexpr char UNKNOWN_DRIVE = '?';  // the changes were too many to be told

struct Change {
    char drive;        // the drive whose folder holds the path; '\0' outside them, UNKNOWN_DRIVE: anywhere
    std::string path;  // what changed
    const char* what;
};

// Changes to the files under the drives' root, seen through inotify.
class FileWatch {
public:
    explicit FileWatch(const std::string& root) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0) fail("inotify is not to be had");
        add(root, '\0');
        for (const char* l = harness::MONKEY_DRIVES; *l != '\0'; l++) {
            std::string folder = root + "/" + static_cast<char>(*l | 0x20);
            add(folder, *l);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
                if (entry.is_directory()) add(entry.path().string(), *l);
            }
        }
    }

    // Watches a folder of the drive (again, once it has been made again).
    void add(const std::string& path, char letter) {
        int wd = inotify_add_watch(fd_, path.c_str(), WATCHED);
        if (wd < 0) fail("cannot watch " + path);
        folders_[wd] = {path, letter};
    }

    // The changes since the last call.
    std::vector<Change> changes() {
        std::vector<Change> seen;
        alignas(inotify_event) char buffer[8192];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                auto* event = reinterpret_cast<inotify_event*>(p);
                p += sizeof(inotify_event) + event->len;
                if (event->mask & IN_Q_OVERFLOW) {
                    seen.push_back({UNKNOWN_DRIVE, "the drives' root", "too many changes to follow"});
                    continue;
                }
                auto where = folders_.find(event->wd);
                if ((event->mask & WATCHED) == 0 || where == folders_.end()) continue;
                std::string name = event->len > 0 ? std::string("/") + event->name : "";
                seen.push_back({where->second.second, where->second.first + name, what(event->mask)});
            }
        }
        return seen;
    }

private:
    static const char* what(uint32_t mask) {
        if (mask & IN_MODIFY) return "written";
        if (mask & IN_ATTRIB) return "attributes or time changed";
        if (mask & (IN_CREATE | IN_MOVED_TO)) return "created";
        return "removed";
    }

    int fd_;
    std::map<int, std::pair<std::string, char>> folders_;
};

struct Fixture {
    harness::MonkeyDrives drives{KZ_DATA_DIR};
    FileWatch watch{drives.root()};
    std::map<std::string, char> changed;  // paths to put back before the next run, and their drives
};

// How the runs came out, for the line printed at the end.
struct Tally {
    uint64_t ended = 0;          // kz ended (through a quit, or a stop in its start-up)
    uint64_t still_running = 0;  // the keys ran out first
} tally;

void remove_fixture() {
    if (tally.ended + tally.still_running > 0 && fixture != nullptr) {
        std::fprintf(stderr, "kz key fuzz: %llu runs ended kz, %llu left it running\n",
                     static_cast<unsigned long long>(tally.ended), static_cast<unsigned long long>(tally.still_running));
    }
    Fixture* gone = fixture;
    fixture = nullptr;
    delete gone;
}

std::string row_text(emulated::EmulatedPc& pc, int row) {
    std::string text(80, ' ');
    for (int c = 0; c < 80; c++) text[c] = static_cast<char>(pc.text_page()[(row * 80 + c) * 2]);
    return text;
}

char current_drive() { return kz::current_table != nullptr ? kz::current_table->drive : ANY_DRIVE; }

// The drive a name typed after the prompt names: its own, or the current one.
char named_drive(const std::string& top, size_t prompt_length) {
    std::string name = top.substr(prompt_length);
    name.erase(0, name.find_first_not_of(' '));
    if (name.size() >= 2 && name[1] == ':') return static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return current_drive();
}

char drive_named_before = ANY_DRIVE;  // by the last name given for a copy or a put

// Which drive the key may write to: a confirming character typed at one of
// the prompts that ask for it writes to the drive the command names. A key
// typed ahead behind others meets a prompt that is not on the screen yet, so
// any confirming character may write anywhere.
char write_allowed(emulated::EmulatedPc& pc, uint16_t key, bool typed_ahead) {
    if (kz::demo_state.demo_mode) return ANY_DRIVE;
    char c = static_cast<char>(key & 0xFF);
    if (c == '\0' || std::strchr(CONFIRMING_CHARACTERS, c) == nullptr) return NO_DRIVE;
    if (typed_ahead) return ANY_DRIVE;
    std::string top = row_text(pc, 0);
    for (const WritingPrompt& prompt : WRITING_PROMPTS) {
        if (top.rfind(prompt.text, 0) != 0) continue;
        if (prompt.drive == Writes::CURRENT_DRIVE) return current_drive();
        if (prompt.drive == Writes::DRIVE_NAMED_BEFORE) return drive_named_before;
        if (prompt.drive == Writes::ANY) return drive_named_before = ANY_DRIVE;
        drive_named_before = named_drive(top, std::strlen(prompt.text));
        return drive_named_before;
    }
    return NO_DRIVE;
}

// What keys typed together allow: the drives each allows.
char either(char a, char b) {
    if (a == NO_DRIVE || a == b) return b;
    return b == NO_DRIVE ? a : ANY_DRIVE;
}

void check_files(char allowed) {
    for (const Change& change : fixture->watch.changes()) {
        std::string where = change.path.rfind(fixture->drives.root(), 0) == 0
                                ? "the drives' root" + change.path.substr(fixture->drives.root().size())
                                : change.path;
        std::string what = where + " (" + change.what + ")";
        if (change.drive == '\0' || change.drive == UNKNOWN_DRIVE) {
            fail("a file outside the drives' folders changed: " + what);
        }
        fixture->changed[change.path] = change.drive;
        if (fixture->drives.read_only(change.path)) fail("a read-only file changed: " + what);
        if (allowed == NO_DRIVE) fail("a file changed without a confirmed write: " + what);
        if (allowed != ANY_DRIVE && allowed != change.drive) {
            fail(std::string("a write to drive ") + allowed + " changed a file of drive " + change.drive + ": " + what);
        }
    }
}

// Text with its control characters and bytes from 80h on as \xNN.
std::string readable(const std::string& text) {
    std::string out;
    for (char c : text) {
        auto b = static_cast<uint8_t>(c);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += b >= 0x20 && b < 0x7F ? std::string(1, c) : std::string(hex);
    }
    return out;
}

std::string hex_word(uint16_t word) {
    char text[8];
    std::snprintf(text, sizeof text, "%04Xh", word);
    return text;
}

// The heap is a row of blocks from the end of the static data to the break,
// each either handed out (its link its own offset) or the next of the free
// list, which runs in ascending order with no two free blocks side by side.
struct HeapUse {
    uint32_t handed_out;    // bytes of the blocks handed out, headers included
    uint32_t largest_free;  // the largest free block's size
};

HeapUse check_heap(emulated::EmulatedPc& pc) {
    if (kz::stack_limit == 0) return {0, 0};  // before the start-up's heap, or in a fatal stop
    const machine::ProgramFrame& frame = pc.state().frame;
    uint32_t heap_break = kz::stack_limit - kz::HEAP_GUARD;
    uint32_t start_size = (pc.state().stack_top - kz::STACK_RESERVE - frame.static_end - kz::HEAP_GUARD -
                           kz::BLOCK_HEADER) & ~1u;
    if (kz::memory_available > start_size) {
        fail("memory_available is " + std::to_string(kz::memory_available) + ", above the heap's " +
             std::to_string(start_size) + " at the start");
    }
    uint32_t next_free = kz::free_list.link;
    HeapUse use{0, 0};
    bool after_free = false;
    uint32_t offset = frame.static_end;
    for (int blocks = 0; offset < heap_break; blocks++) {
        if (blocks > HEAP_BLOCKS_LIMIT) fail("the heap holds more blocks than fit");
        const auto& block = *static_cast<const kz::BlockHeader*>(machine::near_pointer(static_cast<uint16_t>(offset)));
        std::string at = "the heap's block at " + std::to_string(offset);
        bool free = offset == next_free;
        if (!free && block.link != offset) fail(at + " is neither handed out nor free: its header is overwritten");
        if (free && after_free) fail(at + " is free beside a free block");
        if (free && block.link != 0 && block.link <= offset) fail(at + " links back in the free list");
        if (block.size & 1) fail(at + " has an odd size");
        if (free) next_free = block.link;
        if (!free) use.handed_out += kz::BLOCK_HEADER + uint32_t{block.size};
        if (free && block.size > use.largest_free) use.largest_free = block.size;
        after_free = free;
        offset += kz::BLOCK_HEADER + uint32_t{block.size};
    }
    if (offset != heap_break) fail("the heap's last block passes its break");
    if (next_free != 0) fail("the free list reaches past the heap's break");
    return use;
}

struct Before {
    uint8_t vectors[1024];
    uint8_t pic_mask;
    uint16_t cursor_shape;
    uint8_t default_drive;
};

class MonkeyHost : public emulated::PcHost {
public:
    explicit MonkeyHost(const Before& before) : before_(before) {}

    void idle(emulated::EmulatedPc& pc) override {
        pc.tick();
        uint32_t waited = pc.state().ticks_elapsed - pushed_at_;
        if (pc.key_waiting() || emulated::mouse_waiting(pc.state())) {
            if (waited > KEY_TICKS) fail("kz did not take a key within " + std::to_string(KEY_TICKS) + " ticks");
            return;
        }
        if (!checked_) {
            check_files(kz::demo_state.demo_mode ? ANY_DRIVE : allowed_);
            check_list(pc, check_heap(pc));
            checked_ = true;
        }
        if (next_key < keys.size()) {
            browsing_ |= row_text(pc, 0).rfind(BROWSER_LINE, 0) == 0;
            burst_start_ = next_key;
            allowed_ = NO_DRIVE;
            for (int k = 0; k < run.options.burst && next_key < keys.size(); k++) {
                uint16_t word = keys[next_key++];
                if (harness::play_event(pc, word)) continue;
                allowed_ = either(allowed_, write_allowed(pc, word, k > 0));
                pc.push_key(word);
            }
            pushed_at_ = pc.state().ticks_elapsed;
            checked_ = false;
        } else if (waited > END_TICKS) {
            // What kz wrote since the last key (the demonstration plays on)
            // is checked, and so made again after the run.
            check_files(kz::demo_state.demo_mode ? ANY_DRIVE : allowed_);
            throw KeysPlayed{};
        }
    }

    [[noreturn]] void ended(emulated::EmulatedPc& pc) override {
        const emulated::PcState& s = pc.state();
        if (s.run_state == emulated::RunState::Crashed) fail(std::string("the emulated PC crashed: ") + s.crash_reason);
        // DOS's own ways out: Ctrl-Break, and a critical error answered Abort.
        bool dos_ended = s.run_state == emulated::RunState::BreakEnded || s.run_state == emulated::RunState::Aborted;
        if (s.run_state != emulated::RunState::Terminated && !dos_ended) fail("kz ended without terminating");
        check_files(kz::demo_state.demo_mode ? ANY_DRIVE : allowed_);
        for (int n = 0; n < 256; n++) {
            if (std::memcmp(s.memory + n * 4, before_.vectors + n * 4, 4) != 0) {
                fail("vector " + std::to_string(n) + " was not put back");
            }
        }
        if (s.ports.pic_mask != before_.pic_mask) fail("the interrupt mask was not put back");
        if (s.cursor_shape != before_.cursor_shape) {
            fail("the cursor shape was not put back: " + hex_word(s.cursor_shape) + " for " +
                 hex_word(before_.cursor_shape));
        }
        if (s.default_drive != before_.default_drive) fail("the default drive was not put back");
        if (s.mouse.show_counter != -1) fail("the mouse cursor was not hidden again: " + std::to_string(s.mouse.show_counter));
        if (dos_ended) throw KzEnded{};
        std::string console(s.console, s.console_length);
        bool stopped = false;
        for (const char* stop : STOP_TEXTS) stopped |= console.find(stop) != std::string::npos;
        // Only the start-up may stop for want of memory; with the drives
        // here nothing else may stop kz.
        if (stopped && (s.exit_status != kz::FATAL_EXIT_STATUS || browsing_)) fail("a fatal stop: " + readable(console));
        if (stopped) throw KzEnded{};
        if (s.exit_status != 0) fail("exit status " + std::to_string(s.exit_status) + " without a fatal stop");
        bool asked = false;
        for (size_t k = burst_start_; k < next_key; k++) asked |= std::strchr("QqYy", keys[k] & 0xFF) != nullptr;
        if (run.options.demo.empty() && !asked) fail("kz ended without a Q or a Y");
        throw KzEnded{};
    }

private:
    // Twice at the list of one table, with no write in between (which may
    // make the browser read tables again) and hidden entries shown or left
    // out both times ("." reads them again with more or fewer entries), kz
    // holds the same blocks, and
    // memory_available is no lower unless it was more than the largest free
    // block: whatever was opened from the list since (the viewer, the help
    // screen, the tables of Read Dir, closed again) gave back all it took.
    void check_list(emulated::EmulatedPc& pc, HeapUse use) {
        wrote_ |= allowed_ != NO_DRIVE;
        if (kz::demo_state.demo_mode || kz::current_table == nullptr) return;
        if (row_text(pc, 0).rfind(BROWSER_LINE, 0) != 0 || row_text(pc, kz::last_row()).rfind(LIST_KEYS_LINE, 0) != 0) return;
        if (wrote_ || hidden_shown_ != kz::hidden_entries_shown()) at_depth_.clear();
        wrote_ = false;
        hidden_shown_ = kz::hidden_entries_shown();
        size_t depth = 0;
        for (const kz::DirTable* t = kz::current_table; t != kz::first_table && depth <= TABLE_DEPTH_LIMIT; t = t->opener) {
            depth++;
        }
        if (depth > TABLE_DEPTH_LIMIT) fail("the tables' openers do not lead to the first table");
        ListVisit now{kz::current_table, use.handed_out, kz::memory_available};
        if (depth < at_depth_.size() && at_depth_[depth].table == now.table) {
            const ListVisit& was = at_depth_[depth];
            if (now.handed_out != was.handed_out) {
                fail("back at the list, " + std::to_string(now.handed_out) + " bytes are handed out, " +
                     std::to_string(was.handed_out) + " before");
            }
            if (now.available < std::min<uint32_t>(was.available, use.largest_free)) {
                fail("back at the list, memory_available is " + std::to_string(now.available) + ", " +
                     std::to_string(was.available) + " before");
            }
        }
        at_depth_.resize(depth + 1);
        at_depth_[depth] = now;
    }

    struct ListVisit {
        const kz::DirTable* table;
        uint32_t handed_out;
        uint16_t available;
    };

    const Before& before_;
    uint32_t pushed_at_ = 0;
    bool checked_ = false;
    char allowed_ = NO_DRIVE;  // the drive the keys typed last may write to
    bool wrote_ = false;               // a write may have come since the list was seen last
    bool hidden_shown_ = false;        // whether the tables listed hidden entries when it was
    std::vector<ListVisit> at_depth_;  // the list last seen at each depth of the table stack
    bool browsing_ = false;   // the browser's command line has been seen
    size_t burst_start_ = 0;  // the first key typed last
};

emulated::PcState state;

void play() {
    fuzz::restore_program_image();

    Before before;
    MonkeyHost host(before);
    emulated::EmulatedPc pc(&state, &host);
    fixture->drives.attach(pc, run.options);
    std::memcpy(before.vectors, state.memory, sizeof before.vectors);
    before.pic_mask = state.ports.pic_mask;
    before.cursor_shape = state.cursor_shape;
    before.default_drive = state.default_drive;
    pc.make_current();
    try {
        pc.run(host::kz_image(), run.options.tail);
    } catch (const KeysPlayed&) {
        tally.still_running++;
    } catch (const KzEnded&) {
        tally.ended++;
    }
}

// What the run changed is put back before it ends, so that it leaves no
// memory of the host's behind for the leak check either.
void put_back_changes() {
    for (const auto& [path, drive] : fixture->changed) {
        fixture->drives.restore(path);
        if (std::filesystem::is_directory(path)) fixture->watch.add(path, drive);
    }
    fixture->changed.clear();
    fixture->watch.changes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::save_program_image();
    fixture = new Fixture;
    std::atexit(remove_fixture);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run = harness::decode_monkey_input(data, size);
    keys = harness::monkey_keys_played(run);
    next_key = 0;
    drive_named_before = ANY_DRIVE;
    play();
    put_back_changes();
    return 0;
}
