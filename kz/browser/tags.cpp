#include "kz/browser/tags.h"

#include "kz/browser/list_screen.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "runtime/format.h"
#include "runtime/text.h"

namespace kz {

namespace {

constexpr uint16_t NOTE_BYTES = 48;

// The note shown now, so that the keys line is drawn again only when it
// changes.
char shown_note[NOTE_BYTES];

bool is_parent(const DirEntry* entry) { return entry->name[0] == '.'; }

// Tags the entry at the index of the table shown, or untags it, counting it.
void flip_tag(int32_t index, DirEntry* entry) {
    tag_entry(current_table, entry, !is_tagged(entry));
    put_entry(index, entry);
}

}  // namespace

int32_t tagged_count(const DirTable* table) { return is_loaded(table) ? table->tagged : 0; }

uint32_t tagged_bytes(const DirTable* table) {
    return table->tagged_carries != 0 ? SIZE_SATURATED : table->tagged_bytes;
}

void toggle_tag(ListPosition& position) {
    if (entry_count == 0) return;
    int32_t index = position.top + position.row;
    DirEntry* entry = entry_at(index);
    if (!is_parent(entry)) flip_tag(index, entry);
    highlight(position);
    move_down(position);
    show_tag_note();
}

void invert_file_tags(ListPosition& position) {
    for (int32_t i = 0; i < entry_count; i++) {
        DirEntry* entry = entry_at(i);
        if (!is_folder(entry)) flip_tag(i, entry);
    }
    draw_rows(0, position.top, list_rows(), ATTR_NORMAL);
    highlight(position);
    show_tag_note();
}

// The note reads as the totals line does: "Tagged = 3  Bytes = 1200".
void show_tag_note() {
    char note[NOTE_BYTES] = "";
    int32_t count = entry_count > 0 ? tagged_count(current_table) : 0;
    if (count > 0) {
        uint32_t bytes = tagged_bytes(current_table);
        if (bytes == SIZE_SATURATED) {
            runtime::format(note, sizeof note, "      Tagged = %d  Bytes = 4 GiB+%%", count);
        } else {
            runtime::format(note, sizeof note, "      Tagged = %d  Bytes = %lu%%", count, bytes);
        }
    }
    if (runtime::text_compare(note, shown_note) == 0) return;
    runtime::text_copy(shown_note, note);
    note_on_browser_keys(note);
    uint8_t row, column;
    get_cursor(&row, &column);
    set_cursor(status_row(), 0);
    show_menu_line(BROWSER_KEYS_LINE);
    set_cursor(row, column);
}

}  // namespace kz
