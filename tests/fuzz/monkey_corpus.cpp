// The key fuzzer's helper:
//   monkey_corpus corpus FOLDER SOURCE...  writes the starting corpus: the keys
//                                         of each session test of the sources
//                                         given, and the demonstration scripts;
//   monkey_corpus session INPUT...         prints each input as a session test;
//   monkey_corpus input FILE KEYS [PARAGRAPHS [BURST]]
//                                         writes an input that types the keys
//                                         (in the notation of monkey_keys.h),
//                                         kz given that much memory (hold_memory)
//                                         and the keys typed that many at once.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kz/screen/demo.h"
#include "kz/screen/keys.h"
#include "machine/emulated/key_words.h"
#include "tests/harness/keys.h"
#include "tests/harness/monkey_keys.h"

namespace {

using harness::Key;

// The names are those that session tests write after Key::. A name missing here is passed over by
// session_keys without a message, so a key added to harness::Key and used in tests must be added
// here too.
const std::map<std::string, Key> KEY_NAMES = {
    {"F1", Key::F1},     {"F2", Key::F2},     {"F3", Key::F3},       {"F4", Key::F4},   {"F5", Key::F5},
    {"Home", Key::Home}, {"Up", Key::Up},     {"PgUp", Key::PgUp},   {"Left", Key::Left}, {"Right", Key::Right},
    {"End", Key::End},   {"Down", Key::Down}, {"PgDn", Key::PgDn},   {"AltF10", Key::AltF10},
    {"Enter", Key::Enter}, {"Esc", Key::Esc}, {"Backspace", Key::Backspace}, {"Tab", Key::Tab},
};

// A path that cannot be opened gives an empty string, so such a source yields no tests.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The characters of a C++ string literal's body.
std::string unescape(const std::string& body) {
    std::string text;
    for (size_t i = 0; i < body.size(); i++) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            text += body[i];
            continue;
        }
        char c = body[++i];
        if (c == 'x') {
            size_t used = 0;
            // At most two hex digits are read, and used tells how many there were. In \x1b[ i
            // stands on the x, moves 2 to the b, and the loop goes on with the bracket.
            text += static_cast<char>(std::stoi(body.substr(i + 1, 2), &used, 16));
            i += used;
        } else {
            const std::string from = "rnt0", to = "\r\n\t";
            // r, n and t are found at 0 to 2 and index to; 0 is found at 3 and gives a NUL.
            // Another character, such as a quote or a backslash, stands for itself.
            size_t at = from.find(c);
            text += at == std::string::npos ? c : at < 3 ? to[at] : '\0';
        }
    }
    return text;
}

// The keys each test of a session source types, test by test.
std::vector<std::vector<uint16_t>> session_keys(const std::string& source) {
    static const std::regex test_start(R"(\nTEST(_F|_P)?\s*\()");
    // Group 2 is the body of a literal, group 4 a key name with its repeat count in group 5, and
    // group 6 a hex key word. The branches below tell the calls apart by these numbers, so a new
    // group must not shift them. A call given a variable instead of a literal does not match.
    static const std::regex key_call(
        R"re(\.(keys|type)\("((?:[^"\\]|\\.)*)"\)|\.(key|press)\(Key::(\w+)(?:\s*,\s*(\d+))?\)|push_word\(0x([0-9A-Fa-f]+)\))re");
    std::vector<std::vector<uint16_t>> tests;
    std::vector<size_t> starts;
    for (std::sregex_iterator m(source.begin(), source.end(), test_start), end; m != end; ++m) {
        starts.push_back(m->position());
    }
    // The end of the source closes the last test. A test's text runs up to the next TEST, so calls
    // in helpers between two tests count for the first one, and text before the first test is
    // ignored.
    starts.push_back(source.size());
    for (size_t t = 0; t + 1 < starts.size(); t++) {
        std::string body = source.substr(starts[t], starts[t + 1] - starts[t]);
        std::vector<uint16_t> keys;
        for (std::sregex_iterator m(body.begin(), body.end(), key_call), end; m != end; ++m) {
            if ((*m)[2].matched) {
                for (char c : unescape((*m)[2].str())) keys.push_back(emulated::key_word_for(c));
            } else if ((*m)[4].matched) {
                auto named = KEY_NAMES.find((*m)[4].str());
                int times = (*m)[5].matched ? std::stoi((*m)[5].str()) : 1;
                // An unknown name adds nothing. press(Key::Down, 3) adds 0x5000 three times.
                for (int i = 0; named != KEY_NAMES.end() && i < times; i++) keys.push_back(static_cast<uint16_t>(named->second));
            } else {
                keys.push_back(static_cast<uint16_t>(std::stoul((*m)[6].str(), nullptr, 16)));
            }
        }
        // Tests that type nothing are dropped, so a test's number in write_corpus is its place
        // among those that type.
        if (!keys.empty()) tests.push_back(keys);
    }
    return tests;
}

// The keys a demonstration script plays, its waits left out.
std::vector<uint16_t> script_keys(const char* script) {
    std::vector<uint16_t> keys;
    for (const char* p = script; *p != '\0'; p++) {
        if (*p == 'W') {
            // p moves past the W and one more character, and this same pass turns the next one
            // into a key: in "W5," it lands on the comma.
            p += 2;
        }
        if (*p == '#') {
            // The character after # is taken as the scan code, with character code 0: #H gives
            // 0x4800, which is Key::Up.
            keys.push_back(static_cast<uint16_t>(*++p << 8));
        } else {
            keys.push_back(*p == '@' ? emulated::key_word_for('\x1b') : *p == ',' ? emulated::key_word_for('\r')
                                                                                 : emulated::key_word_for(*p));
        }
    }
    return keys;
}

int written = 0;
constexpr uint16_t SHORT_MEMORY = 0x100 + 0x400;  // the PSP and a data segment of 16 KiB

// One input per MONKEY_KEY_LIMIT keys of the stream.
void write_inputs(const std::string& folder, const std::string& name, const harness::MonkeyRun& whole) {
    // The test for 0 writes one input even for an empty stream. One key more than the limit gives
    // two files, the second holding a single key, and both keep the whole run's options.
    for (size_t from = 0; from == 0 || from < whole.keys.size(); from += harness::MONKEY_KEY_LIMIT) {
        harness::MonkeyRun part{whole.options, {}};
        for (size_t i = from; i < whole.keys.size() && i < from + harness::MONKEY_KEY_LIMIT; i++) {
            part.keys.push_back(whole.keys[i]);
        }
        std::vector<uint8_t> bytes = harness::encode_monkey_input(part);
        std::ofstream out(folder + "/" + name + "-" + std::to_string(from), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        written++;
    }
}

// The folder is made first because write_inputs only opens files in it. File names come from the
// source's stem, so sources given together need different stems, even when they lie in different
// folders.
int write_corpus(const std::string& folder, int count, char** sources) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; i++) {
        std::string stem = std::filesystem::path(sources[i]).stem().string();
        int n = 0;
        for (const auto& keys : session_keys(read_all(sources[i]))) {
            write_inputs(folder, stem + "-" + std::to_string(n), {{}, keys});
            // Every fourth also typed ahead into a data segment of 16 KiB.
            if (n % 4 == 0) write_inputs(folder, stem + "-" + std::to_string(n) + "-short", {{"", false, "", 4, SHORT_MEMORY}, keys});
            n++;
        }
    }
    std::vector<uint16_t> tour = script_keys(kz::DEMO_SCRIPT_2);
    for (uint16_t k : script_keys(kz::DEMO_SCRIPT_3)) tour.push_back(k);
    write_inputs(folder, "demo-1", {{}, script_keys(kz::DEMO_SCRIPT_1)});
    write_inputs(folder, "demo-2-3", {{}, tour});
    write_inputs(folder, "demo-3", {{}, script_keys(kz::DEMO_SCRIPT_3)});
    write_inputs(folder, "demo-1-short", {{"", false, "", 1, SHORT_MEMORY}, script_keys(kz::DEMO_SCRIPT_1)});
    // The demonstration itself, stopped by q after a while and by PgDn.
    std::vector<uint16_t> stopped(30, emulated::key_word_for('x'));
    stopped.push_back(emulated::key_word_for('q'));
    // The "1" reaches the program as KZDEMO, set by MonkeyDrives::attach, so the program plays the
    // demonstration itself and these keys only break in.
    write_inputs(folder, "demo-played-1", {{"", false, "1"}, stopped});
    write_inputs(folder, "demo-played-2", {{"", true, "2"}, {static_cast<uint16_t>(Key::PgDn), 0x1E61}});
    std::printf("%d inputs in %s\n", written, folder.c_str());
    return 0;
}

int print_sessions(int count, char** inputs) {
    for (int i = 0; i < count; i++) {
        std::string bytes = read_all(inputs[i]);
        harness::MonkeyRun run =
            harness::decode_monkey_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        std::cout << harness::monkey_session_test(run, harness::monkey_keys_played(run).size(), std::string("played from ") + inputs[i]) << "\n";
    }
    return 0;
}

// The keys are parsed before the file is opened, so notation that does not parse returns 1 and
// leaves a file already there unchanged.
int write_input(const std::string& file, const std::string& notation, int paragraphs, int burst) {
    harness::MonkeyRun run;
    // 0 makes MonkeyDrives::attach skip hold_memory. The cast keeps 16 bits, so the value must not
    // exceed 65535: 0x10000 would become 0.
    run.options.memory_paragraphs = static_cast<uint16_t>(paragraphs);
    run.options.burst = burst;
    if (!harness::parse_key_notation(notation, &run.keys)) {
        std::fprintf(stderr, "no key notation: %s\n", notation.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes = harness::encode_monkey_input(run);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    // SOURCE may be left out: the count is then 0 and only the demonstration inputs are written.
    if (mode == "corpus" && argc > 2) return write_corpus(argv[2], argc - 3, argv + 3);
    if (mode == "session") return print_sessions(argc - 2, argv + 2);
    if (mode == "input" && argc >= 4 && argc <= 6) {
        // Base 0 lets PARAGRAPHS be given as 0x500 or 1280 alike; BURST is decimal. Left out, they
        // are 0, no memory held, and 1, keys typed singly.
        return write_input(argv[2], argv[3], argc > 4 ? std::stoi(argv[4], nullptr, 0) : 0,
                           argc > 5 ? std::stoi(argv[5]) : 1);
    }
    std::fprintf(stderr, "usage: monkey_corpus corpus FOLDER SOURCE... | monkey_corpus session INPUT... | monkey_corpus input FILE KEYS [PARAGRAPHS [BURST]]\n");
    return 2;
}
