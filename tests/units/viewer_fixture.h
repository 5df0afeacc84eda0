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
    // block_bytes (0: the size the viewer would choose) and room for
    // mark_room marks (0: what the viewer would take); the Esc keys answer
    // the messages of the count.
    void open(const std::string& bytes, uint16_t block_bytes = 0, int escapes = 0, uint32_t mark_room = 0) {
        folder.write("T.TXT", bytes);
        for (int i = 0; i < escapes; i++) pc().push_key(ESC_KEY);
        ASSERT_EQ(kz::open_view_window(1, 23), 0);
        if (block_bytes == 0) block_bytes = kz::text_buffer_size();
        kz::block_cache = {};
        kz::block_cache.text = static_cast<uint8_t*>(kz::allocate(block_bytes));
        kz::block_cache.block_bytes = block_bytes;
        int16_t handle = runtime::file_open("C:T.TXT", kz::block_cache.text, block_bytes);
        ASSERT_NE(handle, 0);
        kz::viewed_file = {};
        kz::viewed_file.handle = handle;
        kz::viewed_file.file_name = "C:T.TXT";
        view().handle = static_cast<uint8_t>(handle);
        kz::start_line_index(mark_room);
        opened = true;
    }

    void close() {
        if (!opened) return;
        kz::free_line_index();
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
    std::string line(uint32_t n) {
        kz::fetch_line_at(view(), n);
        return std::string(kz::line_buffer.line_text, kz::line_buffer.line_length);
    }

    // Every line's length, from the starts the index finds, after a count
    // to the end.
    std::vector<uint32_t> lengths() {
        uint32_t lines = kz::count_all_lines();
        std::vector<uint32_t> out;
        uint32_t start = kz::line_start(view(), 0);
        for (uint32_t n = 1; n <= lines; n++) {
            uint32_t next = kz::line_start(view(), n);
            out.push_back(next - start);
            start = next;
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
