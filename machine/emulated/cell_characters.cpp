// The side table of the cells' characters, and the widths the terminal
// gives characters (after Unicode's East Asian Width and its combining
// marks, in the ranges that text uses; wcwidth would follow the locale,
// which a test or a pipeline need not have).
#include "machine/emulated/cell_characters.h"

#include <algorithm>
#include <cstring>

#include "machine/home.h"
#include "machine/video.h"

namespace emulated {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

constexpr Range WIDE[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
    {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A},
    {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

constexpr Range NO_WIDTH[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0902},
    {0x093A, 0x093A}, {0x093C, 0x093C}, {0x0941, 0x0948}, {0x094D, 0x094D}, {0x0951, 0x0957},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x302A, 0x302D},
    {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

template <size_t N>
bool in_ranges(const Range (&ranges)[N], char32_t c) {
    size_t low = 0, high = N;
    while (low < high) {
        size_t mid = (low + high) / 2;
        if (c < ranges[mid].first) {
            high = mid;
        } else if (c > ranges[mid].last) {
            low = mid + 1;
        } else {
            return true;
        }
    }
    return false;
}

}  // namespace

int character_cells(char32_t c) {
    if (in_ranges(NO_WIDTH, c)) return 0;
    return in_ranges(WIDE, c) ? 2 : 1;
}

void cells_written(EmulatedPc& pc, uint32_t first, uint32_t count) {
    constexpr uint32_t CELLS = TEXT_MEMORY_BYTES / 2;
    if (first >= CELLS) return;
    if (count > CELLS - first) count = CELLS - first;
    std::fill_n(pc.state().cell_characters + first, count, 0u);
}

void scroll_cell_characters(EmulatedPc& pc, int lines, int top, int left, int bottom, int right, bool up) {
    uint32_t* table = pc.state().cell_characters;
    const int columns = pc.screen_columns();
    size_t span = static_cast<size_t>(right - left + 1) * sizeof table[0];
    for (int k = 0; k + lines <= bottom - top; k++) {
        int row = up ? top + k : bottom - k;
        int from = up ? row + lines : row - lines;
        std::memmove(table + row * columns + left, table + from * columns + left, span);
    }
}

void shown_characters(EmulatedPc& pc, std::vector<uint32_t>& out) {
    const size_t cells = static_cast<size_t>(pc.screen_rows()) * pc.screen_columns();
    const uint8_t* page = pc.text_page();
    const uint32_t* table = pc.state().cell_characters;
    out.assign(cells, 0);
    for (size_t i = 0; i < cells; i++) {
        if (page[i * 2] == machine::CHARACTER_CELL && table[i] != CELL_TAIL) out[i] = table[i];
        if (page[i * 2] == machine::CHARACTER_TAIL && table[i] == CELL_TAIL) out[i] = CELL_TAIL;
    }
}

}  // namespace emulated

namespace machine {

void video_show_character(uint32_t code_point) {
    auto& pc = emulated::current_pc();
    uint32_t cell = pc.state().cursor_row * pc.screen_columns() + pc.state().cursor_column;
    if (cell < emulated::TEXT_MEMORY_BYTES / 2) pc.state().cell_characters[cell] = code_point;
}

uint16_t terminal_character_cells(uint32_t code_point) {
    return static_cast<uint16_t>(emulated::character_cells(static_cast<char32_t>(code_point)));
}

}  // namespace machine
