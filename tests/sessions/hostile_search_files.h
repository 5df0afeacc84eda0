// The hostile search tests' files and reference (tests/sessions and
// tests/dosbox): random files, keys taken from their lines as shown, and a
// plain search of the lines as the viewer shows them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace hostile_search {

constexpr size_t CUT_COLUMNS = 1024;

// The lines of the file as the viewer shows them: the text ends before its
// first 1Ah; a line ends at its line feed (the byte as stored); a carriage
// return is dropped before a line feed; tabs go to every 8 columns; a
// control character is 7Fh and a letter; in the 7-bit view bit 7 is cleared
// first; a line is cut once it is above 1,024 columns; trailing blanks go.
inline std::vector<std::string> shown_lines(const std::string& file, bool seven_bit) {
    size_t text_end = file.find('\x1a');
    if (text_end == std::string::npos) text_end = file.size();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text_end) {
        size_t end = file.find('\n', start);
        if (end == std::string::npos || end > text_end) end = text_end;
        std::string out;
        bool cut = false;
        for (size_t i = start; i < end; i++) {
            auto c = static_cast<uint8_t>(file[i]);
            if (seven_bit) c &= 0x7F;
            if (c == 0x0D && i + 1 < text_end && file[i + 1] == '\n') continue;
            if (c == 0x09) {
                out.append(8 - out.size() % 8, ' ');
            } else if (c < 0x20) {
                out += '\x7f';
                out += static_cast<char>(c + 0x40);
            } else {
                out += static_cast<char>(c);
            }
            if (out.size() + 1 > CUT_COLUMNS + 1) {  // the fetch holds the line feed's place too
                cut = true;
                break;
            }
        }
        // Trailing blanks go; a cut line's last character stays last.
        std::string tail = cut ? out.substr(out.size() - 1) : "";
        if (cut) out.pop_back();
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += tail;
        lines.push_back(out);
        start = end + 1;
        if (end == text_end) break;
    }
    return lines;
}

struct Found {
    int line;    // -1: not found
    int column;  // the match's column
};

inline Found reference_search(const std::vector<std::string>& lines, int top, const std::string& key, bool forward) {
    if (forward) {
        for (int n = top + 1; n < static_cast<int>(lines.size()); n++) {
            size_t m = lines[n].find(key);
            if (m != std::string::npos) return {n, static_cast<int>(m)};
        }
    } else {
        int n = top - 1;
        if (n >= static_cast<int>(lines.size())) n = static_cast<int>(lines.size()) - 1;
        for (; n >= 0; n--) {
            size_t m = lines[n].rfind(key);
            if (m != std::string::npos) return {n, static_cast<int>(m)};
        }
    }
    return {-1, 0};
}

// A random file: lines of words, some holding tabs, control characters,
// bytes from 80h, carriage returns alone, very long ones; CR LF or LF.
inline std::string random_file(std::mt19937& random, size_t bytes, bool with_1ah) {
    const char* words[] = {"alpha", "Beta", "GAMMA", "key", "Key", "KEY", "x", "", "  ", "\t", "\x01", "\x1f",
                           "\x80", "\xe0", "\xff", "\xc3\xa9", "\x89", "\x8a", "\xda", "\r", "line", "@",
                           "[", "_", "\x7f", "?", "abc\tdef"};
    std::string file;
    while (file.size() < bytes) {
        int kind = static_cast<int>(random() % 100);
        size_t count = kind == 0 && random() % 8 == 0 ? 200 + random() % 400 : kind < 10 ? 0 : random() % 30;
        std::string line;
        for (size_t i = 0; i < count; i++) {
            line += words[random() % (sizeof words / sizeof words[0])];
            if (random() % 3 == 0) line += ' ';
        }
        file += line;
        file += random() % 2 ? "\r\n" : "\n";
    }
    if (with_1ah) file.insert(file.size() * 9 / 10, "\x1a");
    return file;
}

// A key of 1 to 12 characters from a random shown line, not beginning or
// ending with a blank (the prompt's entry is taken as typed).
inline std::string random_key(std::mt19937& random, const std::vector<std::string>& lines) {
    for (int attempt = 0; attempt < 1000; attempt++) {
        const std::string& line = lines[random() % lines.size()];
        if (line.empty()) continue;
        size_t at = random() % line.size();
        size_t length = 1 + random() % 12;
        std::string key = line.substr(at, length);
        if (key.front() == ' ' || key.back() == ' ') continue;
        bool typable = true;
        for (char c : key) typable = typable && static_cast<uint8_t>(c) >= 0x20;
        if (typable) return key;
    }
    return "key";
}

inline std::string hex(const std::string& text) {
    std::string out;
    for (char c : text) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X ", static_cast<uint8_t>(c));
        out += b;
    }
    return out;
}

}  // namespace hostile_search
