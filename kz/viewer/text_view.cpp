// The viewer's two views of the bytes: the window is drawn again from the
// file, since the line fetch expands each line as it is shown.
#include "kz/viewer/text_view.h"

#include "kz/viewer/view_render.h"

namespace kz {

bool seven_bit_view;

void toggle_text_view() {
    seven_bit_view = !seven_bit_view;
    redraw_view();
}

}  // namespace kz
