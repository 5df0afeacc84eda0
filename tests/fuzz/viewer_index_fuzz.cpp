// Fuzz target: random files through the viewer's line index and line fetch.
// Every line's start and length in the index must be those a plain scan of
// the bytes finds (lines end after each line feed, the text before the first
// 1Ah), and every line fetched, in order and then out of order, must be the
// plain expansion of its bytes in each view (8-bit, 7-bit, UTF-8).
//
// Input: byte 0 chooses S (512 to 4,096 bytes, so that lines cross blocks
// often); then the file, where byte FFh followed by a count n stands for
// n × 64 bytes of the letter q and FEh for a run of 300 tabs, so that long
// lines (over 1,024 and over 16,511 bytes) come up without long inputs.
// Files stop growing at about 40,000 bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kz/screen/key_codes.h"
#include "kz/screen/screen.h"
#include "kz/core/heap.h"
#include "kz/viewer/line_fetch.h"
#include "kz/viewer/line_index.h"
#include "kz/viewer/text_view.h"
#include "kz/viewer/view_render.h"
#include "machine/emulated/cell_characters.h"
#include "machine/emulated/cp437.h"
#include "machine/emulated/pc.h"
#include "runtime/file_handle.h"

namespace {

constexpr uint16_t ESC_KEY = kz::key_word(kz::SCAN_ESC, kz::KEY_ESC);
constexpr size_t KEYBOARD_ROOM = 15;
constexpr size_t FILE_LIMIT = 40000;  // bytes of a file, well above 16,511

[[noreturn]] void fail(const char* what, size_t line) {
    std::fprintf(stderr, "viewer index fuzz: %s at line %zu\n", what, line);
    std::abort();
}

std::string decode_input(const uint8_t* data, size_t size) {
    std::string file;
    for (size_t i = 1; i < size && file.size() < FILE_LIMIT; i++) {
        if (data[i] == 0xFF && i + 1 < size) {
            file.append(size_t{data[++i]} * 64, 'q');
        } else if (data[i] == 0xFE) {
            file.append(300, '\t');
        } else {
            file += static_cast<char>(data[i]);
        }
    }
    return file;
}

struct Line {
    uint32_t start;
    uint32_t length;
};

std::vector<Line> plain_scan(const std::string& text) {
    std::vector<Line> lines;
    uint32_t start = 0;
    for (uint32_t i = 0; i < text.size(); i++) {
        if (text[i] == '\n') {
            lines.push_back({start, i + 1 - start});
            start = i + 1;
        }
    }
    if (start < text.size()) lines.push_back({start, static_cast<uint32_t>(text.size() - start)});
    return lines;
}

enum class View { EightBit, SevenBit, Utf8 };

// The cells of the UTF-8 sequence that the lead byte at i begins, with i on
// its last byte taken: code page 437's byte, or the cells of a character of
// its own (01h, and 02h for a wide one's right half; none for a combining
// mark); a lead byte without a continuation as itself, a sequence cut short
// after one, or one that spells no character to show, as "?".
std::string plain_utf8_cells(const std::string& text, uint32_t end, uint32_t& i) {
    auto lead = static_cast<uint8_t>(text[i]);
    int length = lead < 0xC2 || lead > 0xF4 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = lead & (0x7F >> length);
    for (int k = 1; k < length; k++) {
        if (i + 1 >= end || (static_cast<uint8_t>(text[i + 1]) & 0xC0) != 0x80) {
            return std::string(1, k > 1 ? '?' : static_cast<char>(lead));
        }
        point = point << 6 | (static_cast<uint8_t>(text[++i]) & 0x3F);
    }
    if (length == 0) return std::string(1, static_cast<char>(lead));
    // An overlong form, or what the terminal is not sent, is a "?".
    char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (point < least || !emulated::shown_as_itself(point)) return "?";
    int byte = emulated::cp437_byte(point);
    if (byte >= 0x80) return std::string(1, static_cast<char>(byte));
    return std::string("\x01\x02", static_cast<size_t>(emulated::character_cells(point)));
}

std::string plain_expansion(const std::string& text, Line line, View view) {
    std::string out;
    bool cut = false;
    for (uint32_t i = line.start; i < line.start + line.length && !cut; i++) {
        auto b = static_cast<uint8_t>(text[i]);
        if (b == 0x0A) break;
        if (b >= 0x80 && view == View::Utf8) {
            out += plain_utf8_cells(text, line.start + line.length, i);
            cut = out.size() > 1024;
            continue;
        }
        uint8_t c = view == View::SevenBit ? b & 0x7F : b;
        if (c == 0x0D && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == 0x09) {
            out.append(8 - out.size() % 8, ' ');
        } else if (c < 0x20) {
            out += '\x7f';
            out += static_cast<char>(c + 0x40);
        } else {
            out += static_cast<char>(c);
        }
        cut = out.size() > 1024;
    }
    if (!cut) out += '\n';
    while (out.size() > 1 && out[out.size() - 2] == ' ') out.erase(out.size() - 2, 1);
    return out;
}

emulated::PcState state;
emulated::InProcessHost host;

struct ViewerPc {
    emulated::EmulatedPc pc{&state, &host};
    std::string folder;

    ViewerPc() {
        char pattern[] = "/tmp/kz-viewer-fuzz-XXXXXX";
        folder = mkdtemp(pattern);
        state.frame.data_segment = 0x2000;
        state.stack_top = 0xF000;
        state.run_state = emulated::RunState::Running;
        pc.map_drive('C', folder);
        pc.set_default_drive(2);
        kz::init_video_config();
    }
    ~ViewerPc() {
        std::remove((folder + "/T.TXT").c_str());
        rmdir(folder.c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ViewerPc viewer;
    if (size < 1) return 0;
    auto block_bytes = static_cast<uint16_t>(512 * (1 + data[0] % 8));
    uint32_t mark_room = 2u << (data[0] / 8 % 12);  // from the tightest room to 8,192 marks
    std::string file = decode_input(data, size);
    std::string text = file.substr(0, file.find('\x1a'));
    std::vector<Line> lines = plain_scan(text);
    size_t long_lines = 0;
    for (const Line& l : lines) long_lines += l.length > 1024;
    if (long_lines > KEYBOARD_ROOM || lines.size() > 2000) return 0;
    std::ofstream(viewer.folder + "/T.TXT", std::ios::binary) << file;

    kz::start_heap(0x1400, state.stack_top);
    kz::reserve_heap();
    // Each long-line message is answered once it shows: an Esc typed ahead
    // of a long count would stop it.
    uint32_t beeps = state.beeps;
    constexpr machine::FarPtr TICK_HOOK{0x0000, 0xE000};
    viewer.pc.install_host_handler(TICK_HOOK, [&](emulated::Registers&) {
        const uint8_t* status = viewer.pc.text_page() + 24 * 160;
        if (!viewer.pc.key_waiting() && status[0] == 'E' && status[2] == 'x') viewer.pc.push_key(ESC_KEY);
    });
    viewer.pc.set_vector(0x1C, TICK_HOOK);
    if (kz::open_view_window(1, 23) != 0) fail("no window", 0);
    kz::ViewPosition& view = *kz::view_window->view;
    kz::block_cache = {};
    kz::block_cache.text = static_cast<uint8_t*>(kz::allocate(block_bytes));
    kz::block_cache.block_bytes = block_bytes;
    int16_t handle = runtime::file_open("C:T.TXT", kz::block_cache.text, block_bytes);
    if (handle == 0) fail("the file does not open", 0);
    kz::viewed_file = {};
    kz::viewed_file.handle = handle;
    kz::viewed_file.file_name = "C:T.TXT";
    view.handle = static_cast<uint8_t>(handle);
    kz::start_line_index(mark_room);
    if (kz::count_all_lines() != lines.size()) fail("line count", lines.size());
    if (state.beeps - beeps != long_lines) fail("a long-line message for each long line", long_lines);
    if (kz::lines_may_follow()) fail("the count stopped", 0);
    for (size_t n = 0; n <= lines.size(); n++) {
        if (kz::reach_line(static_cast<uint32_t>(n)) != (n < lines.size())) fail("reach_line", n);
        if (n == lines.size()) break;
        uint32_t start = kz::line_start(view, static_cast<uint32_t>(n));
        uint32_t end = kz::line_start(view, static_cast<uint32_t>(n + 1));
        if (start != lines[n].start) fail("line start", n);
        if (end - start != lines[n].length) fail("line length", n);
    }
    std::vector<size_t> order;
    for (size_t n = 0; n < lines.size(); n++) order.push_back(n);
    for (size_t n = lines.size(); n-- > 0;) order.push_back(n);
    // Each view in turn: a UTF-8 sequence, like a CR before its LF, may
    // cross a block's end.
    for (View v : {View::EightBit, View::SevenBit, View::Utf8}) {
        kz::seven_bit_view = v == View::SevenBit;
        kz::utf8_text = v == View::Utf8;
        viewer.pc.set_shown_in_terminal(v == View::Utf8);
        for (size_t n : order) {
            kz::fetch_line_at(view, static_cast<uint32_t>(n));
            std::string got(kz::line_buffer.line_text, kz::line_buffer.line_length);
            if (got != plain_expansion(text, lines[n], v)) fail("fetched text", n);
        }
    }
    kz::seven_bit_view = false;
    kz::utf8_text = false;
    viewer.pc.set_shown_in_terminal(false);
    kz::fetch_line_at(view, static_cast<uint32_t>(lines.size()));
    if (std::string(kz::line_buffer.line_text, kz::line_buffer.line_length) != "\n") fail("past the end", lines.size());

    kz::free_line_index();
    kz::release(kz::block_cache.text);
    kz::release_line_buffer();
    runtime::file_close(handle);
    kz::close_view_window();
    kz::viewed_file = {};
    kz::block_cache = {};
    if (kz::largest_allocation() != kz::memory_available) fail("memory not all given back", 0);
    return 0;
}
