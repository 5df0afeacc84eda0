// The destinations that Append is tested on in every home: files of 100,000
// bytes with end-of-text marks (1Ah) at, just inside and just outside their
// last 128 bytes, far before them, none, and several; and where each one's
// text ends, which Append writes from.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace harness {

constexpr size_t TEXT_END_FILE_BYTES = 100000;

struct TextEndCase {
    const char* name;            // an 8.3 name for the destination
    std::vector<size_t> marks;   // bytes after each 1Ah
    size_t text_end;             // where Append writes

    // The destination's bytes: 'd' but for the marks.
    std::string bytes() const {
        std::string text(TEXT_END_FILE_BYTES, 'd');
        for (size_t after : marks) text[TEXT_END_FILE_BYTES - 1 - after] = '\x1a';
        return text;
    }
};

inline std::vector<TextEndCase> text_end_cases() {
    constexpr size_t SIZE = TEXT_END_FILE_BYTES;
    return {
        {"END1.BIN", {0}, SIZE - 1},                    // a mark at the end
        {"END2.BIN", {127}, SIZE - 128},                // 127 bytes before it: in the last record
        {"END3.BIN", {128}, SIZE},                      // 128 bytes before it: data
        {"END4.BIN", {40000}, SIZE},                    // far before it: data
        {"END5.BIN", {4000}, SIZE},
        {"END6.BIN", {}, SIZE},                         // none
        {"END7.BIN", {40000, 100, 3, 0}, SIZE - 101},   // several: the first of the last record
    };
}

}  // namespace harness
