// The screens that stand on the display, bottom first: the list, the viewer
// over it, a prompt, a question or a message over those, help over any of
// them. Each layer can draw itself whole, so that when the machine's screen
// changes its number of rows while kz waits for a key (a terminal's window
// resized), the screen is laid out anew for the new rows at once: cleared,
// then every layer drawn, the bottom one first, each from its own state, so
// that nothing a layer shows is lost (a prompt's typed text, the viewer's top
// line and block). On a screen that keeps its size nothing here draws.
#pragma once
#include <cstdint>

namespace kz {

using DrawLayer = void (*)(void* context);

// A layer stands from its making to the end of its scope; draw is called
// with context whenever the screen is laid out anew, and leaves the cursor
// where the layer waits for its key. The layers below one that covers the
// whole screen (help) are not drawn while it stands: they draw themselves
// when it ends (redraw_layers).
struct ScreenLayer {
    DrawLayer draw;       // draws the layer whole for video_config.rows
    void* context;        // what draw works from
    bool covers_screen;   // nothing of the layers below shows
    ScreenLayer* below;   // the layer under this one, null at the bottom

    ScreenLayer(DrawLayer draw_layer, void* layer_context, bool covers = false);
    ~ScreenLayer();
    ScreenLayer(const ScreenLayer&) = delete;
    ScreenLayer& operator=(const ScreenLayer&) = delete;
};

// When the machine's rows or columns are no longer video_config's: takes
// them and draws every layer anew (redraw_layers). True when the size changed.
bool follow_screen_size();
// Clears the screen and draws every layer, the bottom one first.
void redraw_layers();

}  // namespace kz
