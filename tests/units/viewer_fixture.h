// An emulated PC in this process with kz's heap reserved, drive C mapped to
// a scratch folder and one file opened for viewing as the viewer opens it:
// the text buffer, the index and the view window on rows 1 to 23.
#pragma once
#include <string>
#include <vector>

#include "kz/screen/screen.h"
#include "kz/viewer/line_fetch.h"
#include "kz/viewer/line_index.h"
#include "kz/viewer/view_render.h"
#include "kz/viewer/block.h"
#include "runtime/file_handle.h"
#include "tests/harness/keys.h"
#include "tests/harness/temp_folder.h"
#include "tests/units/browser_fixture.h"

namespace units {

constexpr uint16_t ESC_KEY = static_cast<uint16_t>(harness::Key::Esc);

class ViewerFixture : public BrowserFixture {
protected:
    ViewerFixture() {
        pc().map_drive('C', folder.path());
        pc().set_default_drive(2);
        kz::init_video_config();
        kz::reset_block_marks();
    }
    ~ViewerFixture() override { close(); }

    // Writes the bytes as C:T.TXT and opens it with a text buffer of
    // block_bytes (0: the size the viewer would choose); the Esc keys answer
    // the messages of the build.
    void open(const std::string& bytes, uint16_t block_bytes = 0, int escapes = 0) {
        folder.write("T.TXT", bytes);
        for (int i = 0; i < escapes; i++) pc().push_key(ESC_KEY);
        ASSERT_EQ(kz::open_view_window(1, 23), 0);
        uint16_t index_keep = 0;
        if (block_bytes == 0) block_bytes = kz::text_buffer_size(&index_keep);
        kz::block_cache = {};
        kz::block_cache.index_keep = index_keep;
        kz::block_cache.text = static_cast<uint8_t*>(kz::allocate(block_bytes));
        kz::block_cache.block_bytes = block_bytes;
        int16_t handle = runtime::file_open("C:T.TXT", kz::block_cache.text, block_bytes);
        ASSERT_NE(handle, 0);
        kz::viewed_file = {handle, "C:T.TXT", nullptr, nullptr, 0, 0, 0};
        view().handle = static_cast<uint8_t>(handle);
        kz::viewed_file.line_index = kz::build_line_index(handle);
        kz::reset_index_cursor(view(), kz::viewed_file.line_index);
        opened = true;
    }

    void close() {
        if (!opened) return;
        kz::free_line_index(kz::viewed_file.line_index);
        kz::release(kz::block_cache.text);
        kz::release_line_buffer();
        runtime::file_close(kz::viewed_file.handle);
        kz::close_view_window();
        kz::viewed_file = {};
        kz::block_cache = {};
        opened = false;
    }

    kz::ViewPosition& view() { return *kz::view_window->view; }

    // Line n as fetched: its expanded characters, the line feed included.
    std::string line(int16_t n) {
        kz::fetch_line_at(view(), n);
        return std::string(kz::line_buffer.line_text, kz::line_buffer.line_length);
    }

    // The line counts of the real nodes, in order.
    std::vector<int> node_counts() {
        std::vector<int> counts;
        for (kz::IndexNode* n = kz::viewed_file.line_index; n->handle != 0; n = kz::node_at(n->next_node)) {
            counts.push_back(n->line_count);
        }
        return counts;
    }

    // Every line's length from the index.
    std::vector<uint32_t> lengths() {
        std::vector<uint32_t> out;
        for (kz::IndexNode* n = kz::viewed_file.line_index; n->handle != 0; n = kz::node_at(n->next_node)) {
            const uint8_t* code = n->lengths;
            for (int k = 0; k < n->line_count; k++) out.push_back(kz::decode_length(&code));
        }
        return out;
    }

    // Window rows first to last of the screen (rows 1 to 23), trimmed.
    std::vector<std::string> window_rows(int first = 0, int last = kz::last_window_row()) {
        std::vector<std::string> rows;
        for (int r = first; r <= last; r++) rows.push_back(screen_row(1 + r));
        return rows;
    }

    harness::TempFolder folder;
    bool opened = false;
};

}  // namespace units
