// kz's fixed lines as a session reads them on the screen: the program's own
// lines with their markup taken out, and messages as show_message writes
// them. Tests compare with these rather than with copies of the texts; the
// texts themselves are written out once, in the session test of the fixed
// lines (tests/sessions/fixed_lines_test.cpp).
#pragma once
#include <string>

#include "kz/screen/prompts.h"

namespace harness {

// What show_menu_line writes for a markup line: the segments without their
// "%" marks, and nothing of the text after the last one.
inline std::string shown(const char* markup) {
    std::string text, segment;
    for (const char* p = markup; *p != '\0'; p++) {
        if (*p != '%') {
            segment += *p;
        } else {
            text += segment;
            segment.clear();
        }
    }
    return text;
}

// The status row while the message waits for Esc.
inline std::string message(const std::string& text) { return text + kz::MESSAGE_SUFFIX; }

// Row 0 while Copy or the viewer's put asks about a destination that exists.
inline const std::string DESTINATION_QUESTION = shown(kz::DESTINATION_QUESTION);
inline const std::string GROUP_DESTINATION_QUESTION = shown(kz::GROUP_DESTINATION_QUESTION);

}  // namespace harness

namespace browser_lines {

inline const std::string COMMAND_LINE = harness::shown(kz::BROWSER_COMMAND_LINE);
inline const std::string KEYS_LINE = harness::shown(kz::BROWSER_KEYS_LINE);
inline const std::string QUIT_QUESTION = harness::shown(kz::QUIT_QUESTION);
inline const std::string DELETE_QUESTION = harness::shown(kz::DELETE_QUESTION);
using harness::message;

}  // namespace browser_lines
