// The viewer's views of the bytes. A change of view draws the window again
// from the file, since the line fetch expands each line as it is shown.
#include "kz/viewer/text_view.h"

#include "kz/screen/screen.h"
#include "kz/viewer/view_render.h"

namespace kz {

bool seven_bit_view;
bool utf8_text;

namespace {

constexpr uint8_t CONTINUATION_MASK = 0xC0;
constexpr uint8_t CONTINUATION = 0x80;

// Every byte from 80h in a whole sequence, and at least one sequence.
bool spells_utf8(const uint8_t* bytes, uint16_t count) {
    bool beyond_ascii = false;
    for (uint16_t i = 0; i < count;) {
        uint8_t lead = bytes[i++];
        if (lead < 0x80) continue;
        uint16_t length = utf8_length(lead);
        if (length == 0) return false;
        for (uint16_t k = 1; k < length && i < count; k++, i++) {
            if ((bytes[i] & CONTINUATION_MASK) != CONTINUATION) return false;
        }
        beyond_ascii = true;
    }
    return beyond_ascii;
}

}  // namespace

void choose_text_view(const uint8_t* bytes, uint16_t count) {
    seven_bit_view = false;
    utf8_text = machine::shown_in_terminal() && spells_utf8(bytes, count);
}

void toggle_text_view() {
    seven_bit_view = !seven_bit_view;
    redraw_view();
}

}  // namespace kz
