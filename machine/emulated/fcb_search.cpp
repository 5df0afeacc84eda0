// The transfer area and the directory search of ordinary and extended
// control blocks (functions 1Ah, 11h and 12h) over a drive's host folder.
// An ordinary search sees the files that are neither hidden nor system; an
// extended one also the hidden files, system files and folders its
// attribute asks for, or only the drive's volume label.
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
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "machine/emulated/cp437.h"
#include "machine/emulated/dos_services.h"
#include "machine/emulated/file_services.h"
#include "machine/emulated/host_drive.h"
#include "machine/emulated/pc.h"
#include "machine/files.h"

namespace emulated {

namespace {

constexpr uint8_t FOUND = 0x00;
constexpr uint8_t NOT_FOUND = 0xFF;

FileServices& files() { return current_pc().files(); }

constexpr uint8_t SEEN_BY_ATTRIBUTE = machine::ATTRIBUTE_HIDDEN | machine::ATTRIBUTE_SYSTEM | machine::ATTRIBUTE_DIRECTORY;

machine::SearchRecord search_record(uint8_t drive, const DosName& name, const FileFacts& facts, uint8_t attribute) {
    machine::SearchRecord record{};
    record.drive = static_cast<uint8_t>(drive + 1);
    std::memcpy(record.name, name.bytes, 8);
    std::memcpy(record.ext, name.bytes + 8, 3);
    record.attribute = attribute;
    record.time = facts.time;
    record.date = facts.date;
    record.size = facts.size_bytes;
    return record;
}

void put_record(const Search& search, const machine::SearchRecord& entry) {
    if (!search.extended) {
        std::memcpy(transfer_area(), &entry, sizeof entry);
        return;
    }
    machine::ExtendedSearchRecord record{};
    record.flag = machine::EXTENDED_FLAG;
    record.attribute = search.attribute;
    record.entry = entry;
    std::memcpy(transfer_area(), &record, sizeof record);
}

// The facts of a folder entry: a folder has no size, only its time.
bool entry_facts(const std::string& path, EntryKind kind, FileFacts* facts) {
    if (kind != EntryKind::Folder) return file_facts(path, facts);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    *facts = FileFacts{0, 0, 0, false};
    pack_dos_time(st.st_mtime, &facts->date, &facts->time);
    return true;
}

// Whether a search sees an entry: an ordinary search only files that are
// neither hidden nor system, an extended one also those whose hidden,
// system and directory bits its attribute holds.
bool search_sees(const FolderListing& listing, const FolderEntry& entry, const Search& search) {
    if (entry.kind == EntryKind::Other) return false;
    uint8_t needs = entry_attribute(listing, entry, false) & SEEN_BY_ATTRIBUTE;
    uint8_t allowed = search.extended ? search.attribute : 0;
    return (needs & ~allowed) == 0;
}

SearchHit search_hit(const DosName& name, uint32_t entry) {
    uint8_t text[DOS_NAME_BYTES + 1] = {};
    size_t n = 0;
    for (size_t i = 0; i < 8 && name.bytes[i] != ' '; i++) text[n++] = name.bytes[i];
    if (name.bytes[8] != ' ') text[n++] = '.';
    for (size_t i = 8; i < DOS_NAME_BYTES && name.bytes[i] != ' '; i++) text[n++] = name.bytes[i];
    SearchHit hit{0, 0, entry};
    for (size_t i = 0; i < 8; i++) hit.head = hit.head << 8 | text[i];
    for (size_t i = 8; i < sizeof text; i++) hit.tail = hit.tail << 8 | text[i];
    return hit;
}

// Hands out the next hit whose entry is still there; the search ends with
// the last one. A search for the volume label holds no hits but the label.
uint8_t deliver_next(const machine::FileControlBlock* block) {
    auto found = files().searches.find(block);
    if (found == files().searches.end()) return NOT_FOUND;
    Search& search = found->second;
    while (!search.hits.empty()) {
        std::pop_heap(search.hits.begin(), search.hits.end(), std::greater<SearchHit>());
        FolderEntry entry = search.listing->entry(search.hits.back().entry);
        search.hits.pop_back();
        FileFacts facts;
        if (!entry_facts(search.listing->path_of(entry.host_name), entry.kind, &facts)) continue;
        uint8_t attribute = entry_attribute(*search.listing, entry, facts.read_only);
        put_record(search, search_record(search.drive, entry.name, facts, attribute));
        search.found_version = facts.version;
        return FOUND;
    }
    files().searches.erase(found);
    return NOT_FOUND;
}

// The label search: one record, the label's, when the drive has one that
// the pattern matches.
uint8_t deliver_label(const Search& search, const DosName& pattern) {
    const std::optional<DosName>& label = files().volume_labels[search.drive];
    if (!label || !name_matches(pattern, *label)) return NOT_FOUND;
    FileFacts none{0, 0, 0, false};
    put_record(search, search_record(search.drive, *label, none, machine::ATTRIBUTE_VOLUME_LABEL));
    return FOUND;
}

// Search first for an ordinary block (extended false) or the block inside
// an extended one.
uint8_t search_first(machine::FileControlBlock* block, bool extended, uint8_t attribute) {
    FileServices& state = files();
    state.searches.erase(block);
    int drive = block_drive(*block);
    DosName pattern = block_name(*block);
    if (drive < 0 || !pattern_name(pattern)) return NOT_FOUND;
    // A program that never ends its searches must not fill the host's memory.
    if (state.searches.size() >= MAX_SEARCHES) state.searches.erase(state.searches.begin());

    Search search{static_cast<uint8_t>(drive), listing_of(drive), {}, extended, attribute};
    if (extended && attribute == machine::ATTRIBUTE_VOLUME_LABEL) return deliver_label(search, pattern);
    const FolderListing& listing = *search.listing;
    search.hits.reserve(listing.size());
    for (uint32_t i = 0; i < listing.size(); i++) {
        FolderEntry entry = listing.entry(i);
        if (search_sees(listing, entry, search) && name_matches(pattern, entry.name))
            search.hits.push_back(search_hit(entry.name, i));
    }
    std::make_heap(search.hits.begin(), search.hits.end(), std::greater<SearchHit>());
    state.searches.insert_or_assign(block, std::move(search));
    return deliver_next(block);
}

}  // namespace

int block_drive(const machine::FileControlBlock& block) {
    auto& pc = current_pc();
    pc.dos_service_entry();
    int drive = block.drive == 0 ? pc.state().default_drive : block.drive - 1;
    if (!pc.drive_exists(static_cast<uint8_t>(drive)) || pc.drive_fails(static_cast<uint8_t>(drive))) return -1;
    return drive;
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

namespace {

// File systems whose times come from this machine's clock in steps of a
// jiffy or finer: only there does a stamp that stayed the same tell that
// nothing changed. On any other (a network's, a FAT disk's two-second
// steps) every lookup reads the folder.
bool fine_local_times(const std::string& folder) {
    constexpr long KNOWN[] = {
        0xEF53,      // ext2, ext3, ext4
        0x01021994,  // tmpfs
        0x858458F6,  // ramfs
        0x9123683E,  // btrfs
        0x58465342,  // xfs
        0xF2F52010,  // f2fs
        0x2FC12FC1,  // zfs
    };
    struct statfs fs;
    if (statfs(folder.c_str(), &fs) != 0) return false;
    return std::find(std::begin(KNOWN), std::end(KNOWN), static_cast<long>(fs.f_type)) != std::end(KNOWN);
}

int64_t nanoseconds(int64_t seconds, int64_t nanoseconds) { return seconds * 1000000000 + nanoseconds; }

// The folder's stamp; false when it has none that can be trusted. Settled
// tells whether its entries had stood unchanged for settled_nanoseconds at
// a moment before the stamp was taken, so that a change after it, even one
// made while the folder is read, gets another time than the stamp holds.
bool folder_stamp(const std::string& folder, FolderStamp* stamp, bool* settled) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct stat st;
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !fine_local_times(folder))
        return false;
    *stamp = {st.st_dev, st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
    int64_t last = std::max(nanoseconds(st.st_mtim.tv_sec, st.st_mtim.tv_nsec),
                            nanoseconds(st.st_ctim.tv_sec, st.st_ctim.tv_nsec));
    *settled = nanoseconds(now.tv_sec, now.tv_nsec) - last > files().settled_nanoseconds;
    return true;
}

// Keeps the listing read with the stamp, or lets the folder's last one go.
void keep_listing(const std::string& folder, const SharedListing& listing, const FolderStamp& stamp, bool keep) {
    auto& kept = files().kept_listings;
    kept.erase(folder);
    size_t entries = listing->size();
    if (!keep || !listing->keepable() || entries > MAX_KEPT_ENTRIES) return;
    auto held = [&] {
        size_t sum = 0;
        for (const auto& [_, other] : kept) sum += other.listing->size();
        return sum;
    };
    while (!kept.empty() && (kept.size() >= MAX_KEPT_LISTINGS || held() + entries > MAX_KEPT_ENTRIES))
        kept.erase(kept.begin());
    kept[folder] = {listing, stamp};
}

}  // namespace

// The stamp is taken before the folder is read, so that a change made while
// it is read moves the folder's times past the stamp and the listing is read
// again at the next lookup.
SharedListing listing_of_folder(int drive, const std::string& folder) {
    FolderStamp stamp;
    bool settled = false;
    bool stamped = folder_stamp(folder, &stamp, &settled);
    auto& kept = files().kept_listings;
    auto found = kept.find(folder);
    if (stamped && found != kept.end() && found->second.stamp == stamp) return found->second.listing;
    auto listing = std::make_shared<const FolderListing>(folder, names_of(folder), drive_root(drive));
    keep_listing(folder, listing, stamp, stamped && settled);
    return listing;
}

SharedListing listing_of(int drive) { return listing_of_folder(drive, current_folder(drive)); }

void give_name(int drive, const DosName& name, const std::string& host_name) {
    names_of(current_folder(drive)).give(name, host_name);
}

void give_name_in(const std::string& folder, const DosName& name, const std::string& host_name) {
    names_of(folder).give(name, host_name);
}

// A folder whose name begins with a dot is hidden, as such a file is.
uint8_t entry_attribute(const FolderListing& listing, const FolderEntry& entry, bool read_only) {
    bool folder = entry.kind == EntryKind::Folder;
    uint8_t attribute = folder ? machine::ATTRIBUTE_DIRECTORY : machine::ATTRIBUTE_ARCHIVE;
    if (entry.kind == EntryKind::Hidden || (folder && entry.host_name[0] == '.')) attribute |= machine::ATTRIBUTE_HIDDEN;
    if (read_only && !folder) attribute |= machine::ATTRIBUTE_READ_ONLY;
    const auto& marks = files().marked_attributes;
    if (marks.empty()) return attribute;  // as nearly always: no path to make for each entry
    auto marked = marks.find(listing.path_of(entry.host_name));
    if (marked != marks.end()) attribute |= marked->second;
    return attribute;
}

uint8_t* transfer_area() {
    auto& pc = current_pc();
    if (pc.files().transfer_area) return static_cast<uint8_t*>(pc.files().transfer_area);
    return pc.linear(pc.state().frame.psp_segment * 16u + 0x80);
}

}  // namespace emulated

namespace machine::service {

void dos_set_transfer_area(void* buffer) {
    emulated::current_pc().dos_service_entry();
    emulated::files().transfer_area = buffer;
}

uint8_t dos_search_first(FileControlBlock* block) { return emulated::search_first(block, false, 0); }
uint8_t dos_search_next(FileControlBlock* block) { return emulated::deliver_next(block); }

uint8_t dos_search_first_extended(ExtendedControlBlock* block) {
    if (block->flag != EXTENDED_FLAG) return emulated::NOT_FOUND;
    return emulated::search_first(&block->block, true, block->attribute);
}

uint8_t dos_search_next_extended(ExtendedControlBlock* block) { return emulated::deliver_next(&block->block); }

}  // namespace machine::service

namespace machine {

// The search stays until a call finds nothing more, so the entry just handed
// out has its version here; a label search keeps none.
uint32_t dos_found_version(const ExtendedControlBlock* block) {
    auto found = emulated::files().searches.find(&block->block);
    bool told = found != emulated::files().searches.end() && emulated::current_pc().tells_versions();
    return told ? found->second.found_version : 0;
}

}  // namespace machine

namespace machine::service {

uint16_t dos_long_name(const FileControlBlock* block, char* out, uint16_t capacity) {
    using namespace emulated;
    if (capacity == 0) return 0;
    out[0] = '\0';
    int drive = block_drive(*block);
    if (drive < 0) return 0;
    DosName name = block_name(*block);
    std::string_view host_name = names_of(current_folder(drive)).holder_of(name);
    DosName own;
    if (host_name.empty() || (dos_name_of_host(host_name, &own) && own == name)) return 0;
    // In the PC's characters, as a long-file-name driver gives them in its
    // code page: "café.txt" as "caf" 82h ".txt", which the screen shows as é.
    std::string text = cp437_text_of(host_name);
    size_t length = std::min<size_t>(text.size(), capacity - 1u);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return static_cast<uint16_t>(length);
}

}  // namespace machine::service
