// The transfer area and the directory search of ordinary control blocks
// (functions 1Ah, 11h and 12h) over a drive's host folder.
//
// Search first reads the folder once and keeps every match; search next only
// hands out the next of them, so reading a table of 300 entries from a
// folder of thousands of files reads the folder once. The matches are handed
// out in the order of their names as NAME.EXT texts, not in the host's
// directory order, so that a table that holds only the first files of a
// large folder holds the first by name, the same ones every time. The facts of a file
// (size, time, read-only) are read when it is handed out, not for every
// file of the folder.
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>

#include "machine/emulated/file_services.h"
#include "machine/emulated/host_drive.h"
#include "machine/emulated/pc.h"
#include "machine/files.h"

namespace emulated {

namespace {

constexpr uint8_t FOUND = 0x00;
constexpr uint8_t NOT_FOUND = 0xFF;
constexpr uint8_t ATTRIBUTE_READ_ONLY = 0x01;
constexpr uint8_t ATTRIBUTE_ARCHIVE = 0x20;

FileServices& files() { return current_pc().files(); }

void put_record(uint8_t drive, const DosName& name, const FileFacts& facts) {
    machine::SearchRecord record{};
    record.drive = static_cast<uint8_t>(drive + 1);
    std::memcpy(record.name, name.bytes, 8);
    std::memcpy(record.ext, name.bytes + 8, 3);
    record.attribute = facts.read_only ? ATTRIBUTE_ARCHIVE | ATTRIBUTE_READ_ONLY : ATTRIBUTE_ARCHIVE;
    record.time = facts.time;
    record.date = facts.date;
    record.size = facts.size_bytes;
    std::memcpy(transfer_area(), &record, sizeof record);
}

// A match with its name as a NAME.EXT text, NUL-padded, so that a name that
// is the start of another sorts first, as the program's own sort has it.
struct NamedHit {
    char text[DOS_NAME_BYTES + 1];
    uint32_t index;
};

NamedHit named_hit(const DosName& name, uint32_t index) {
    NamedHit hit{{}, index};
    size_t n = 0;
    for (size_t i = 0; i < 8 && name.bytes[i] != ' '; i++) hit.text[n++] = name.bytes[i];
    if (name.bytes[8] != ' ') hit.text[n++] = '.';
    for (size_t i = 8; i < DOS_NAME_BYTES && name.bytes[i] != ' '; i++) hit.text[n++] = name.bytes[i];
    return hit;
}

// Hands out the next hit whose file is still there; the search ends with
// the last one.
uint8_t deliver_next(const machine::FileControlBlock* block) {
    auto found = files().searches.find(block);
    if (found == files().searches.end()) return NOT_FOUND;
    Search& search = found->second;
    while (search.next < search.hits.size()) {
        const FolderEntry& entry = search.listing.entries()[search.hits[search.next++]];
        FileFacts facts;
        if (!file_facts(search.listing.path_of(entry.host_name), &facts)) continue;
        put_record(search.drive, entry.name, facts);
        return FOUND;
    }
    files().searches.erase(found);
    return NOT_FOUND;
}

}  // namespace

int block_drive(const machine::FileControlBlock& block) {
    auto& pc = current_pc();
    int drive = block.drive == 0 ? pc.state().default_drive : block.drive - 1;
    return pc.drive_exists(static_cast<uint8_t>(drive)) ? drive : -1;
}

namespace {

// A folder as the host resolves it, once for each spelling: the key of its
// name table and the bound of a drive.
const std::string& resolved_folder(const std::string& folder) {
    auto key = files().table_keys.find(folder);
    if (key == files().table_keys.end()) {
        char resolved[PATH_MAX];
        key = files().table_keys.emplace(folder, realpath(folder.c_str(), resolved) ? resolved : folder).first;
    }
    return key->second;
}

// The names of a folder: one table for the folder however it is spelled
// (two drives on one folder, a link to it), so that a name means one file
// on every drive. The spelling is resolved when the folder is first named
// and kept: a folder that is replaced by a link later keeps its names.
NameTable& names_of(const std::string& folder) { return files().name_tables[resolved_folder(folder)]; }

}  // namespace

const std::string& drive_root(int drive) {
    return resolved_folder(current_pc().drive_folder(static_cast<uint8_t>(drive)));
}

FolderListing listing_of_folder(int drive, const std::string& folder) {
    return FolderListing(folder, names_of(folder), drive_root(drive));
}

FolderListing listing_of(int drive) { return listing_of_folder(drive, current_folder(drive)); }

void give_name(int drive, const DosName& name, const std::string& host_name) {
    names_of(current_folder(drive)).give(name, host_name);
}

uint8_t* transfer_area() {
    auto& pc = current_pc();
    if (pc.files().transfer_area) return static_cast<uint8_t*>(pc.files().transfer_area);
    return pc.linear(pc.state().frame.psp_segment * 16u + 0x80);
}

}  // namespace emulated

namespace machine {

void dos_set_transfer_area(void* buffer) { emulated::files().transfer_area = buffer; }

uint8_t dos_search_first(FileControlBlock* block) {
    using namespace emulated;
    FileServices& state = files();
    state.searches.erase(block);
    int drive = block_drive(*block);
    DosName pattern = block_name(*block);
    if (drive < 0 || !pattern_name(pattern)) return NOT_FOUND;
    // A program that never ends its searches must not fill the host's memory.
    if (state.searches.size() >= MAX_SEARCHES) state.searches.erase(state.searches.begin());

    Search search{static_cast<uint8_t>(drive), listing_of(drive), {}, 0};
    const std::vector<FolderEntry>& entries = search.listing.entries();
    std::vector<NamedHit> named_hits;
    for (uint32_t i = 0; i < entries.size(); i++) {
        if (entries[i].kind == EntryKind::File && name_matches(pattern, entries[i].name))
            named_hits.push_back(named_hit(entries[i].name, i));
    }
    std::sort(named_hits.begin(), named_hits.end(),
              [](const NamedHit& a, const NamedHit& b) { return std::memcmp(a.text, b.text, sizeof a.text) < 0; });
    for (const NamedHit& hit : named_hits) search.hits.push_back(hit.index);
    state.searches.insert_or_assign(block, std::move(search));
    return deliver_next(block);
}

uint8_t dos_search_next(FileControlBlock* block) { return emulated::deliver_next(block); }

}  // namespace machine
