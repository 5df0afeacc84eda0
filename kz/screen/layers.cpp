#include "kz/screen/layers.h"

#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"

namespace kz {

namespace {

ScreenLayer* top_layer;

void draw_from(ScreenLayer* layer) {
    if (layer == nullptr) return;
    if (!layer->covers_screen) draw_from(layer->below);
    layer->draw(layer->context);
}

}  // namespace

ScreenLayer::ScreenLayer(DrawLayer draw_layer, void* layer_context, bool covers)
    : draw(draw_layer), context(layer_context), covers_screen(covers), below(top_layer) {
    top_layer = this;
}

// Layers end in the order they began, since each is a scope inside the
// one below it.
ScreenLayer::~ScreenLayer() { top_layer = below; }

bool follow_screen_size() {
    uint8_t rows = machine_rows();
    uint8_t columns = machine_columns();
    if (rows == video_config.rows && columns == video_config.columns) return false;
    video_config.rows = rows;
    video_config.columns = columns;
    redraw_layers();
    return true;
}

void redraw_layers() {
    clear_screen();
    draw_from(top_layer);
}

}  // namespace kz
