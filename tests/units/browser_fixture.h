// An emulated PC in this process with kz's heap reserved as main reserves it,
// and a directory table built from names, for tests of the browser's
// operations that need no drive.
#pragma once
#include <string>
#include <vector>

#include "kz/browser/dir_table.h"
#include "kz/core/heap.h"
#include "tests/units/emulated_fixture.h"

namespace units {

// The blank-padded fields of a DirEntry (8 and 3 characters, each
// NUL-ended) for "NAME.EXT", as a directory search fills them.
inline void fill_name_fields(char* name, char* ext, const std::string& text) {
    size_t dot = text.find('.');
    std::string base = text.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : text.substr(dot + 1);
    base.resize(8, ' ');
    extension.resize(3, ' ');
    base.copy(name, 8);
    name[8] = '\0';
    extension.copy(ext, 3);
    ext[3] = '\0';
}

class BrowserFixture : public EmulatedFixture {
protected:
    BrowserFixture() { reset(); }

    // A fresh heap and no tables.
    void reset() {
        kz::start_heap(0x1400, state().stack_top);
        kz::reserve_heap();
        kz::drive_name[0] = 'C';
        kz::first_table = nullptr;
        kz::current_table = nullptr;
        kz::entry_count = 0;
    }

    // A loaded table of the names ("NAME.EXT") in the order given, unsorted,
    // each of size bytes; it is linked after the last table and made current.
    kz::DirTable* make_table(char drive, const std::vector<std::string>& names, uint32_t size = 100) {
        auto* table = static_cast<kz::DirTable*>(kz::allocate(sizeof(kz::DirTable)));
        auto count = static_cast<uint32_t>(names.size());
        table->loaded = 1;
        for (uint32_t i = 0; i < count; i++) {
            kz::DirEntry stored{};
            kz::DirEntry* entry = &stored;
            fill_name_fields(entry->name, entry->ext, names[i]);
            // 01-02-yy (yy the index below 100) and 12:00:ss (ss twice the index below 30)
            entry->date = static_cast<uint16_t>((20 + i % 100) << 9 | 1 << 5 | 2);
            entry->time = static_cast<uint16_t>(12 << 11 | i % 30);
            entry->folder = 0;
            entry->hidden = 0;
            entry->version = 0;
            entry->size = size;
            EXPECT_TRUE(kz::append_entry(table, entry));
        }
        table->drive = drive;
        if (kz::first_table == nullptr) {
            kz::first_table = table;
            table->opener = table;
        } else {
            kz::DirTable* last = kz::first_table;
            while (last->next != nullptr) last = last->next;
            last->next = table;
            table->prev = last;
            table->opener = last;
        }
        kz::current_table = table;
        kz::entry_count = table->count;
        return table;
    }

    // The NAME.EXT texts of the current entries, in order.
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        char text[15];
        for (int32_t i = 0; i < kz::entry_count; i++) {
            const kz::DirEntry* entry = kz::entry_at(i);
            kz::make_file_name(entry->name, entry->ext, text);
            out.push_back(text + 2);
        }
        return out;
    }

    // "F0000", "F0001", ...: n names in sorted order.
    static std::vector<std::string> numbered(int n) {
        std::vector<std::string> out;
        char text[16];
        for (int i = 0; i < n; i++) {
            std::snprintf(text, sizeof text, "F%04d.TXT", i);
            out.push_back(text);
        }
        return out;
    }
};

}  // namespace units
