#include "machine/emulated/cp437.h"

#include <unordered_map>

namespace emulated {

namespace {

// 00h to 1Fh, the pictures that the PC shows for the control codes.
constexpr char32_t LOW_GLYPHS[32] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

// 80h to FFh: letters of western languages, line drawing, Greek and mathematics.
constexpr char32_t HIGH_GLYPHS[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// The same ranges in plain ASCII, one character a byte.
constexpr char LOW_ASCII[] = " @@****o#o#mfdd*><|!PS_|^v><L-^v";
constexpr char HIGH_ASCII[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###||||+++|+++++"
    "++++-++||++==|=="
    "===+++++++++####"
    "aBGpSsutFTOd8oen"
    "=+><||/~o..Vn2# ";
static_assert(sizeof LOW_ASCII == 33 && sizeof HIGH_ASCII == 129);

}  // namespace

char32_t cp437_glyph(uint8_t byte) {
    if (byte < 0x20) return LOW_GLYPHS[byte];
    if (byte == 0x7F) return U'⌂';
    if (byte >= 0x80) return HIGH_GLYPHS[byte - 0x80];
    return byte;
}

char cp437_ascii(uint8_t byte) {
    if (byte < 0x20) return LOW_ASCII[byte];
    if (byte == 0x7F) return '^';
    if (byte >= 0x80) return HIGH_ASCII[byte - 0x80];
    return static_cast<char>(byte);
}

int cp437_byte(char32_t glyph) {
    static const std::unordered_map<char32_t, uint8_t> bytes = [] {
        std::unordered_map<char32_t, uint8_t> m;
        for (int b = 0xFF; b >= 1; b--) m[cp437_glyph(static_cast<uint8_t>(b))] = static_cast<uint8_t>(b);
        m[U' '] = ' ';
        return m;
    }();
    auto found = bytes.find(glyph);
    return found == bytes.end() ? -1 : found->second;
}

std::string cp437_text_of(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<uint8_t>(text[i]);
        size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        bool whole = length != 0 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; k++) whole = (static_cast<uint8_t>(text[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            out += '?';  // a byte that begins or continues no character
            i++;
            continue;
        }
        char32_t point = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; k++) point = point << 6 | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        int byte = point < 0x80 ? static_cast<int>(point) : cp437_byte(point);
        out += byte >= 0x80 ? static_cast<char>(byte) : point < 0x80 ? static_cast<char>(point) : '?';
        i += length;
    }
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace emulated
