// What the viewer's session tests share: its fixed lines, the indicator
// row and files of numbered lines.
#pragma once
#include <cstdio>
#include <string>

namespace viewer_lines {

inline const char KEYS_LINE[] = "F1 Fwd Srch  F2 Bkwd Srch  F3 Sel Blk  F5 Quit";
inline const char COMMAND_LINE[] = "VIEW FILE: + fwd, - bkwd, Line, Search, Put, Modify, Help, Quit []";

// Row 24 with the top line and the columns shifted.
inline std::string indicator(int line, int column = 0) {
    char text[40];
    std::snprintf(text, sizeof text, "Line = %5d  Col = %5d", line, column);
    return std::string(KEYS_LINE) + std::string(54 - std::string(KEYS_LINE).size(), ' ') + text;
}

// n lines "line from", "line from + 1", ..., each ended by CR LF.
inline std::string numbered(int n, int from = 0) {
    std::string text;
    for (int i = from; i < from + n; i++) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

}  // namespace viewer_lines
