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
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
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

// The facts of a folder entry: a folder has no size, only its time. A
// search that hands out more than one entry looks each up in the folder it
// listed (held open), not along the folder's whole path again.
bool entry_facts(Search& search, const FolderEntry& entry, FileFacts* facts) {
    if (search.delivered && !search.folder) {
        int fd = open(search.listing->folder().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) search.folder = hold_descriptor(fd);
    }
    std::string path = search.listing->path_of(entry.host_name);
    std::string name(entry.host_name);
    int folder = search.folder ? *search.folder : AT_FDCWD;
    const char* at = search.folder ? name.c_str() : path.c_str();
    if (entry.kind != EntryKind::Folder) return file_facts_at(folder, at, path, facts);
    struct stat st;
    if (fstatat(folder, at, &st, 0) != 0 || !S_ISDIR(st.st_mode)) return false;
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
        if (!entry_facts(search, entry, &facts)) continue;
        search.delivered = true;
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
    auto take = [&](uint32_t i) {
        FolderEntry entry = listing.entry(i);
        if (search_sees(listing, entry, search) && name_matches(pattern, entry.name))
            search.hits.push_back(search_hit(entry.name, i));
    };
    // A name without "?" (a lookup of one file) is found through the
    // listing's index: a group's walk in a large folder asks for each file.
    if (pattern.view().find('?') == std::string_view::npos) {
        if (uint32_t i = listing.position_of(pattern); i != FolderListing::NONE) take(i);
    } else {
        search.hits.reserve(listing.size());
        for (uint32_t i = 0; i < listing.size(); i++) take(i);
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

constexpr uint32_t ENTRY_CHANGES = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t WATCHED = ENTRY_CHANGES | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool same_folder(const struct stat& st, const FolderStamp& stamp) {
    return S_ISDIR(st.st_mode) && static_cast<uint64_t>(st.st_dev) == stamp.device &&
           static_cast<uint64_t>(st.st_ino) == stamp.inode;
}

bool watched_by_any(int watch) {
    for (const auto& [_, kept] : files().kept_listings) {
        if (kept.watch == watch) return true;
    }
    return false;
}

// A watch no kept listing needs any longer is removed, unless the folder
// is being read under it now.
void release_watch(int watch) {
    auto& state = files();
    if (watch < 0 || watched_by_any(watch) || watch == state.reading_watch) return;
    state.own_changes.erase(watch);
    inotify_rm_watch(*state.watches, watch);
}

void let_go(std::map<std::string, KeptListing>::iterator kept) {
    int watch = kept->second.watch;
    files().kept_listings.erase(kept);
    release_watch(watch);
}

// Every listing kept under the watch goes, as does the watch; a folder
// being read under it is read again at its next lookup.
void drop_watch(int watch) {
    auto& state = files();
    for (auto kept = state.kept_listings.begin(); kept != state.kept_listings.end();) {
        kept = kept->second.watch == watch ? state.kept_listings.erase(kept) : std::next(kept);
    }
    state.own_changes.erase(watch);
    if (watch == state.reading_watch) {
        state.reading_disturbed = true;
    } else {
        inotify_rm_watch(*state.watches, watch);
    }
}

// A watch on the folder the stamp tells (added through a descriptor of it,
// so that it watches that folder whatever its path names meanwhile), or -1
// where the host gives none.
int watch_folder(const std::string& folder, const FolderStamp& stamp) {
    auto& state = files();
    if (state.watches_failed) return -1;
    if (!state.watches) {
        int queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (queue < 0) {
            state.watches_failed = true;
            return -1;
        }
        state.watches = hold_descriptor(queue);
    }
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    int watch = -1;
    if (fstat(fd, &st) == 0 && same_folder(st, stamp)) {
        std::string held = "/proc/self/fd/" + std::to_string(fd);
        watch = inotify_add_watch(*state.watches, held.c_str(), WATCHED);
    }
    close(fd);
    return watch;
}

// An own change applied to a kept listing: a listing that a search still
// holds is copied first, as a search reads its entries as they were read.
// A new entry's kind is the host's now: a later change shows as a report
// of its own.
bool apply_change(KeptListing& kept, uint32_t kind, const std::string& host_name) {
    if (kept.listing.use_count() > 1) kept.listing = std::make_shared<FolderListing>(*kept.listing);
    FolderListing& listing = *kept.listing;
    if (kind == IN_DELETE || kind == IN_MOVED_FROM) return listing.remove_host_name(host_name);
    struct stat st;
    if (lstat(listing.path_of(host_name).c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    uint32_t record = names_of(listing.folder()).named_record(host_name);
    if (record == NameTable::NONE || listing.size() >= MAX_KEPT_ENTRIES) return false;
    listing.remove_host_name(host_name);  // a rename over a file takes its place
    return listing.add_entry(record, kind_of_mode(st.st_mode, host_name.c_str()));
}

// One report of the host: the oldest own change of its folder not yet
// reported, applied to its listings, or anything else, which lets them go.
void take_report(const inotify_event& event) {
    auto& state = files();
    if (event.mask & IN_Q_OVERFLOW) {
        std::vector<int> watches;
        for (const auto& [_, kept] : state.kept_listings) watches.push_back(kept.watch);
        for (int watch : watches) {
            if (watch >= 0 && watched_by_any(watch)) drop_watch(watch);
        }
        state.reading_disturbed = true;
        return;
    }
    int watch = event.wd;
    if (!watched_by_any(watch) && watch != state.reading_watch) return;  // a watch let go
    uint32_t kind = event.mask & ENTRY_CHANGES;
    auto& changes = state.own_changes[watch];
    if (kind == 0 || event.len == 0 || changes.empty() || changes.front().kind != kind ||
        changes.front().host_name != event.name) {
        drop_watch(watch);
        return;
    }
    std::string host_name = std::move(changes.front().host_name);
    changes.pop_front();
    for (auto& [_, kept] : state.kept_listings) {
        if (kept.watch == watch && !apply_change(kept, kind, host_name)) {
            drop_watch(watch);
            return;
        }
    }
}

// Takes every report the host has queued: each change it made to a
// watched folder before this moment is in the queue.
void take_reports() {
    auto& state = files();
    if (!state.watches) return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t got = read(*state.watches, buffer, sizeof buffer);
        if (got <= 0) return;  // none left
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            take_report(*event);
        }
    }
}

// Keeps the listing read with the stamp (under its watch, or by the stamp
// alone), or lets the folder's last one go.
void keep_listing(const std::string& folder, const std::shared_ptr<FolderListing>& listing, const FolderStamp& stamp,
                  int watch, bool keep) {
    auto& kept = files().kept_listings;
    if (auto last = kept.find(folder); last != kept.end()) let_go(last);
    size_t entries = listing->size();
    auto& large_read = files().large_read;
    if (keep && entries > SMALL_KEPT_ENTRIES && large_read != folder) {
        large_read = folder;
        keep = false;
    }
    if (keep && listing->keepable() && entries <= MAX_KEPT_ENTRIES) {
        auto held = [&] {
            size_t sum = 0;
            for (const auto& [_, other] : kept) sum += other.listing->size();
            return sum;
        };
        while (!kept.empty() && (kept.size() >= MAX_KEPT_LISTINGS || held() + entries > MAX_KEPT_ENTRIES))
            let_go(kept.begin());
        kept[folder] = {listing, stamp, watch};
    }
    release_watch(watch);
}

}  // namespace

void own_change(const std::string& folder, uint32_t kind, std::string_view host_name) {
    auto& state = files();
    auto found = state.kept_listings.find(folder);
    if (found == state.kept_listings.end() || found->second.watch < 0) return;
    state.own_changes[found->second.watch].push_back({kind, std::string(host_name)});
}

// A watched listing is given again while its path names the folder
// watched. Otherwise the stamp is taken before the folder is read, and the
// watch added, so that a change made while it is read moves the folder's
// times past the stamp, or is reported, and the listing is read again at
// the next lookup.
SharedListing listing_of_folder(int drive, const std::string& folder) {
    auto& state = files();
    take_reports();
    auto& kept = state.kept_listings;
    auto found = kept.find(folder);
    if (found != kept.end() && found->second.watch >= 0) {
        struct stat st;
        if (stat(folder.c_str(), &st) == 0 && same_folder(st, found->second.stamp)) return found->second.listing;
        let_go(found);
        found = kept.end();
    }
    FolderStamp stamp;
    bool settled = false;
    bool stamped = folder_stamp(folder, &stamp, &settled);
    if (stamped && found != kept.end() && found->second.stamp == stamp) return found->second.listing;
    int watch = stamped ? watch_folder(folder, stamp) : -1;
    state.reading_watch = watch;
    state.reading_disturbed = false;
    auto listing = std::make_shared<FolderListing>(folder, names_of(folder), drive_root(drive));
    bool keep = stamped && settled;
    if (watch >= 0) {
        take_reports();
        struct stat st;
        keep = !state.reading_disturbed && stat(folder.c_str(), &st) == 0 && same_folder(st, stamp);
    }
    keep_listing(folder, listing, stamp, keep ? watch : -1, keep);
    state.reading_watch = -1;
    release_watch(watch);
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
