// Reading a host folder into DOS names, and the facts of its files.
#include "machine/emulated/host_drive.h"

#include <dirent.h>
#include <pthread.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace emulated {

namespace {

constexpr size_t GENERATED_BASE = 6;
constexpr uint32_t MAX_GENERATED = 999999;

}  // namespace

EntryKind kind_of_mode(mode_t mode, const char* host_name) {
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (!S_ISREG(mode)) return EntryKind::Other;
    return host_name[0] == '.' ? EntryKind::Hidden : EntryKind::File;
}

namespace {

// Whether a resolved path is the drive's folder or lies inside it.
bool inside_folder(const std::string& path, const std::string& drive_root) {
    return path == drive_root ||
           (path.size() > drive_root.size() && path.compare(0, drive_root.size(), drive_root) == 0 &&
            (drive_root.back() == '/' || path[drive_root.size()] == '/'));
}

// A folder reached through a link is one only while it lies inside the
// drive's folder: nothing outside the drive is ever listed or entered.
EntryKind linked_folder_kind(const std::string& path, const std::string& drive_root) {
    return folder_inside(path, drive_root) ? EntryKind::Folder : EntryKind::Other;
}

// The kind from the directory entry, with a stat only where the entry does
// not tell (a symbolic link is taken as what it points to).
bool kind_of(const std::string& folder, const dirent& d, const std::string& drive_root, EntryKind* kind,
             bool* followed) {
    if (d.d_type == DT_DIR || d.d_type == DT_REG) {
        *kind = kind_of_mode(d.d_type == DT_DIR ? S_IFDIR : S_IFREG, d.d_name);
        return true;
    }
    if (d.d_type != DT_UNKNOWN && d.d_type != DT_LNK) {
        *kind = EntryKind::Other;
        return true;
    }
    *followed = true;
    std::string path = folder + "/" + d.d_name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;  // a dangling link
    *kind = kind_of_mode(st.st_mode, d.d_name);
    if (*kind == EntryKind::Folder) *kind = linked_folder_kind(path, drive_root);
    return true;
}

// The hashes of the tables' keys, folded to the 32 bits an index keeps.
uint32_t text_hash(std::string_view text) {
    size_t hash = std::hash<std::string_view>{}(text);
    return static_cast<uint32_t>(hash ^ hash >> 32);
}

uint32_t name_hash(const DosName& name) {
    size_t hash = DosNameHash{}(name);
    return static_cast<uint32_t>(hash ^ hash >> 32);
}

// The allowed characters of a part of a host name, in upper case.
std::string allowed_upper(std::string_view part, size_t limit) {
    std::string out;
    for (char c : part) {
        if (out.size() == limit) break;
        if (ascii_name_character(static_cast<uint8_t>(c))) out += fold_upper(c);
    }
    return out;
}

DosName generated_name(const std::string& base, const std::string& ext, uint32_t n) {
    std::string suffix = "~" + std::to_string(n);
    std::string name = base.substr(0, 8 - suffix.size()) + suffix;
    DosName out;
    std::memset(out.bytes, ' ', DOS_NAME_BYTES);
    std::memcpy(out.bytes, name.data(), name.size());
    std::memcpy(out.bytes + 8, ext.data(), ext.size());
    return out;
}

// A file the user may not write, read from the permission bits of the
// user's class alone: the superuser's right to write anything is left out,
// so that a file marked read-only stays read-only for everyone.
//
// The program's user and group are asked once in a process (a search asks
// for every file it hands out) and again in a child after a fork, which
// may become another user before it reads a file; the program itself
// never changes its user.
struct Owner {
    uid_t user;
    gid_t group;
};
const Owner& program_owner() {
    static Owner owner;
    static bool known = false;
    static bool forgotten_at_fork = pthread_atfork(nullptr, nullptr, [] { known = false; }) == 0;
    if (!known || !forgotten_at_fork) {
        owner = {geteuid(), getegid()};
        known = forgotten_at_fork;
    }
    return owner;
}

bool read_only_mode(const struct stat& st) {
    const Owner& owner = program_owner();
    if (st.st_uid == owner.user) return (st.st_mode & S_IWUSR) == 0;
    if (st.st_gid == owner.group) return (st.st_mode & S_IWGRP) == 0;
    return (st.st_mode & S_IWOTH) == 0;
}

// Whether the path is a symbolic link whose target lies outside the folder
// the link stands in (the drive's folder): such a file is read through the
// link but never written, cut or deleted through it.
bool links_outside(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    char target[PATH_MAX], own[PATH_MAX];
    if (!realpath(path.c_str(), target) || !realpath(folder.c_str(), own)) return true;
    std::string inside = std::string(own) + "/";
    return std::string(target).compare(0, inside.size(), inside) != 0;
}

}  // namespace

bool folder_inside(const std::string& folder, const std::string& drive_root) {
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) != nullptr && inside_folder(resolved, drive_root);
}

uint32_t NameTable::host_of(std::string_view host_name, uint32_t hash) const {
    return host_index_.find(hash, [&](uint32_t i) { return host_name_in(i) == host_name; });
}

uint32_t NameTable::given_of(const DosName& name) const {
    return given_index_.find(name_hash(name), [&](uint32_t i) { return record(i).name == name; });
}

std::string_view NameTable::host_name_in(uint32_t number) const {
    const Record& r = record(number);
    return {blocks_[r.at >> BLOCK_BITS].get() + (r.at & ((1u << BLOCK_BITS) - 1)), r.length};
}

// The host name's bytes copied into the table's blocks, which never move,
// so that every view of them stays true. A host name is at most 255 bytes,
// far less than a block.
uint32_t NameTable::copy_host_name(std::string_view host_name) {
    constexpr uint32_t BLOCK_BYTES = 1u << BLOCK_BITS;
    if (host_name.size() > BLOCK_BYTES - block_used_) {
        blocks_.push_back(std::make_unique<char[]>(BLOCK_BYTES));
        block_used_ = 0;
    }
    std::memcpy(blocks_.back().get() + block_used_, host_name.data(), host_name.size());
    uint32_t at = static_cast<uint32_t>(blocks_.size() - 1) << BLOCK_BITS | block_used_;
    block_used_ += static_cast<uint32_t>(host_name.size());
    return at;
}

uint32_t NameTable::add_record(uint32_t at, uint16_t length, const DosName& name) {
    constexpr uint32_t CHUNK_RECORDS = 1u << CHUNK_BITS;
    if (records_ == chunks_.size() * CHUNK_RECORDS) chunks_.push_back(std::make_unique<Record[]>(CHUNK_RECORDS));
    uint32_t number = records_++;
    record(number) = {at, length, false, name};
    return number;
}

void NameTable::hold(uint32_t number, bool held) {
    Record& r = record(number);
    if (r.held != held) held ? named_++ : named_--;
    r.held = held;
}

// The indexes grow ahead of the names a reading brings; the records and
// the bytes lie in chunks and blocks that grow as they fill.
void NameTable::reserve_more(size_t host_names) {
    host_index_.reserve_more(host_names);
    given_index_.reserve_more(host_names);
}

uint32_t NameTable::named_record(std::string_view host_name) const {
    uint32_t host = host_of(host_name, text_hash(host_name));
    return host != NONE && record(host).held ? host : NONE;
}

const DosName* NameTable::name_of(std::string_view host_name) const {
    uint32_t host = named_record(host_name);
    return host != NONE ? &record(host).name : nullptr;
}

std::string_view NameTable::holder_of(const DosName& name) const {
    uint32_t given = given_of(name);
    return given != NONE && record(given).held ? host_name_in(given) : std::string_view();
}

bool NameTable::free_for(const DosName& name, std::string_view host_name) const {
    uint32_t given = given_of(name);
    return given == NONE || host_name_in(given) == host_name;
}

uint32_t NameTable::draft_record(std::string_view host_name) {
    return add_record(copy_host_name(host_name), static_cast<uint16_t>(host_name.size()), DosName{});
}

void NameTable::give(const DosName& name, std::string_view host_name) {
    uint32_t host = host_of(host_name, text_hash(host_name));
    uint32_t at = host != NONE ? record(host).at : copy_host_name(host_name);
    given_record(add_record(at, static_cast<uint16_t>(host_name.size()), name));
}

// A record is held while it is both its host name's last record and its
// name's: so a host name holds at most one name and a name has at most one
// holder.
uint32_t NameTable::given_record(uint32_t draft) {
    const DosName name = record(draft).name;
    std::string_view host_name = host_name_in(draft);
    uint32_t host_hash = text_hash(host_name), name_hash_of = name_hash(name);
    uint32_t given = given_of(name);
    uint32_t host = host_of(host_name, host_hash);
    uint32_t now = draft;
    if (given != NONE && host_name_in(given) == host_name) {
        now = given;  // the host name takes back the name it was last given
    } else {
        if (given != NONE) {
            // The host name that held the name loses whatever name it has.
            std::string_view held = host_name_in(given);
            uint32_t last = host_of(held, text_hash(held));
            if (last != NONE) hold(last, false);
            given_index_.replace(name_hash_of, given, draft);
        } else {
            given_index_.insert(name_hash_of, draft);
        }
    }
    if (host == NONE) {
        host_index_.insert(host_hash, now);
    } else if (host != now) {
        hold(host, false);
        host_index_.replace(host_hash, host, now);
    }
    hold(now, true);
    return now;
}

uint32_t NameTable::first_suffix(const std::string& stem) const {
    auto found = next_suffix_.find(stem);
    return found == next_suffix_.end() ? 1 : found->second;
}

// The table learns the new names in the folder's own order, the order in
// which every later reading looks them up: so its records lie in memory as
// they are read. Only the entries that want a generated name are put in
// the byte order of their host names; the rest need no sort.
FolderListing::FolderListing(const std::string& folder, NameTable& names, const std::string& drive_root)
    : folder_(folder), names_(&names) {
    std::vector<Naming> naming;
    read_entries(names, drive_root, &naming);
    size_t fresh = 0;
    for (Naming n : naming) fresh += n != Naming::Known;
    if (fresh == 0) return;
    std::vector<uint32_t> unnamed = place_own_names(naming, names);
    place_generated_names(unnamed, naming, names);
    drop_unnamed(naming);
    names.reserve_more(fresh);
    for (size_t i = 0; i < entries_.size(); i++) {
        if (naming[i] != Naming::Known) set_record(i, names.given_record(record_of(i)));
    }
}

// Every entry in the folder's order; those the table names are indexed, the
// rest get a draft record of their host name.
void FolderListing::read_entries(NameTable& names, const std::string& drive_root, std::vector<Naming>* naming) {
    DIR* dir = opendir(folder_.c_str());
    if (!dir) return;
    entries_.reserve(names.size());
    naming->reserve(names.size());
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        EntryKind kind;
        bool followed = false;
        bool known_kind = kind_of(folder_, *d, drive_root, &kind, &followed);
        if (followed) keepable_ = false;
        if (!known_kind) continue;
        std::string_view host_name = d->d_name;
        uint32_t known = names.named_record(host_name);
        uint32_t record = known != NameTable::NONE ? known : names.draft_record(host_name);
        entries_.push_back(static_cast<uint32_t>(kind) << KIND_SHIFT | record);
        naming->push_back(known != NameTable::NONE ? Naming::Known : Naming::None);
    }
    closedir(dir);
    index_.reserve(entries_.size());
    for (uint32_t i = 0; i < entries_.size(); i++) {
        if ((*naming)[i] != Naming::Known) continue;
        uint32_t hash = name_hash(name_of(i));
        if (index_of(name_of(i), hash) == FlatIndex::NONE) index_.insert(hash, i);
    }
}

uint32_t FolderListing::index_of(const DosName& name, uint32_t hash) const {
    return index_.find(hash, [&](uint32_t i) { return name_of(i) == name; });
}

// A valid 8.3 host name goes by itself in upper case unless an entry holds
// that name or it was given to another host name; of names differing only in
// case, the byte-smaller keeps it. The rest, returned, stay unnamed.
std::vector<uint32_t> FolderListing::place_own_names(std::vector<Naming>& naming, NameTable& names) {
    std::vector<uint32_t> rest;
    for (uint32_t i = 0; i < entries_.size(); i++) {
        if (naming[i] != Naming::None) continue;
        std::string_view host_name = host_name_of(i);
        DosName own;
        if (host_name[0] == '.' || !dos_name_of_host(host_name, &own) || !names.free_for(own, host_name)) {
            rest.push_back(i);
            continue;
        }
        uint32_t hash = name_hash(own);
        uint32_t holder = index_of(own, hash);
        if (holder == FlatIndex::NONE) {
            index_.insert(hash, i);
        } else if (naming[holder] == Naming::Own && host_name < host_name_of(holder)) {
            index_.replace(hash, holder, i);
            naming[holder] = Naming::None;
            rest.push_back(holder);
        } else {
            rest.push_back(i);
            continue;
        }
        names.name_draft(record_of(i), own);
        naming[i] = Naming::Own;
    }
    return rest;
}

void FolderListing::place_generated_names(std::vector<uint32_t>& unnamed, std::vector<Naming>& naming,
                                          NameTable& names) {
    std::sort(unnamed.begin(), unnamed.end(), [&](uint32_t a, uint32_t b) { return host_name_of(a) < host_name_of(b); });
    for (uint32_t i : unnamed) {
        std::string_view host_name = host_name_of(i);
        std::string_view host = host_name;
        host.remove_prefix(std::min(host.find_first_not_of('.'), host.size()));
        size_t dot = host.rfind('.');
        std::string base = allowed_upper(host.substr(0, dot), GENERATED_BASE);
        std::string ext = dot == std::string_view::npos ? "" : allowed_upper(host.substr(dot + 1), 3);
        if (base.empty()) base = "_";
        std::string stem = base + "." + ext;
        for (uint32_t n = names.first_suffix(stem); n <= MAX_GENERATED; n++) {
            DosName name = generated_name(base, ext, n);
            uint32_t hash = name_hash(name);
            if (index_of(name, hash) != FlatIndex::NONE || !names.free_for(name, host_name)) continue;
            names.suffix_taken(stem, n);
            names.name_draft(record_of(i), name);
            index_.insert(hash, i);
            naming[i] = Naming::Generated;
            break;
        }
    }
}

// An entry left without a name (every suffix of its stem taken) is not
// listed: no service reaches it.
void FolderListing::drop_unnamed(std::vector<Naming>& naming) {
    if (std::find(naming.begin(), naming.end(), Naming::None) == naming.end()) return;
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); i++) {
        if (naming[i] == Naming::None) continue;
        entries_[kept] = entries_[i];
        naming[kept++] = naming[i];
    }
    entries_.resize(kept);
    naming.resize(kept);
    index_.clear();
    index_.reserve(kept);
    for (uint32_t i = 0; i < kept; i++) index_.insert(name_hash(name_of(i)), i);
}

bool FolderListing::add_entry(uint32_t record, EntryKind kind) {
    const DosName& name = names_->name_in(record);
    uint32_t hash = name_hash(name);
    if (index_of(name, hash) != FlatIndex::NONE) return false;
    entries_.push_back(static_cast<uint32_t>(kind) << KIND_SHIFT | record);
    index_.insert(hash, static_cast<uint32_t>(entries_.size() - 1));
    return true;
}

// The folder's order is no promise (searches hand out their matches by
// name): the last entry takes the removed one's place and the index is
// placed anew.
bool FolderListing::remove_host_name(std::string_view host_name) {
    size_t i = 0;
    while (i < entries_.size() && host_name_of(i) != host_name) i++;
    if (i == entries_.size()) return false;
    entries_[i] = entries_.back();
    entries_.pop_back();
    index_.clear();
    index_.reserve(entries_.size());
    for (uint32_t j = 0; j < entries_.size(); j++) index_.insert(name_hash(name_of(j)), j);
    return true;
}

bool FolderListing::holds(const DosName& name) const { return index_of(name, name_hash(name)) != FlatIndex::NONE; }

uint32_t FolderListing::position_of(const DosName& name) const { return index_of(name, name_hash(name)); }

bool FolderListing::find(const DosName& name, FolderEntry* entry) const {
    uint32_t found = index_of(name, name_hash(name));
    if (found == FlatIndex::NONE) return false;
    *entry = this->entry(found);
    return true;
}

bool file_facts(const std::string& path, FileFacts* facts) { return file_facts_at(AT_FDCWD, path.c_str(), path, facts); }

// One status for a file that is no link (a search hands out every file of a
// folder with its facts); a link is followed and its target checked.
bool file_facts_at(int folder, const char* name, const std::string& path, FileFacts* facts) {
    struct stat st;
    if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    bool linked = S_ISLNK(st.st_mode);
    if ((linked && fstatat(folder, name, &st, 0) != 0) || !S_ISREG(st.st_mode)) return false;
    facts->size_bytes = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    pack_dos_time(st.st_mtime, &facts->date, &facts->time);
    facts->read_only = read_only_mode(st) || (linked && links_outside(path));
    facts->version = entry_version(st);
    return true;
}

namespace {

uint32_t folded_version(const struct stat& st, bool change_time) {
    uint64_t parts[] = {static_cast<uint64_t>(st.st_dev),         static_cast<uint64_t>(st.st_ino),
                        static_cast<uint64_t>(st.st_mtim.tv_sec),  static_cast<uint64_t>(st.st_mtim.tv_nsec),
                        static_cast<uint64_t>(st.st_size),         static_cast<uint64_t>(st.st_ctim.tv_sec),
                        static_cast<uint64_t>(st.st_ctim.tv_nsec)};
    uint64_t folded = 1469598103934665603ull;
    for (size_t i = 0; i < (change_time ? 7u : 5u); i++) folded = (folded ^ parts[i]) * 1099511628211ull;
    auto version = static_cast<uint32_t>(folded ^ (folded >> 32));
    return version != 0 ? version : 1;
}

}  // namespace

uint32_t host_version(const struct stat& st) { return folded_version(st, false); }
uint32_t entry_version(const struct stat& st) { return folded_version(st, true); }

// Folders inside are counted through their real entries only: a link to a
// folder is not followed, so a loop of links is never walked.
uint64_t folder_bytes(const std::string& folder) {
    uint64_t total = 0;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        std::string path = folder + "/" + d->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            total += folder_bytes(path);
        } else if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            total += st.st_size;
        }
    }
    closedir(dir);
    return total;
}

void pack_dos_time(time_t host_time, uint16_t* date, uint16_t* time) {
    struct tm local;
    localtime_r(&host_time, &local);
    int year = local.tm_year + 1900;
    if (year < 1980) {
        *date = 1 << 5 | 1;
        *time = 0;
        return;
    }
    if (year > 2107) {
        *date = static_cast<uint16_t>(127 << 9 | 12 << 5 | 31);
        *time = static_cast<uint16_t>(23 << 11 | 59 << 5 | 29);
        return;
    }
    *date = static_cast<uint16_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    *time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

time_t unpack_dos_time(uint16_t date, uint16_t time) {
    struct tm local {};
    local.tm_year = (date >> 9) + 80;
    // A zero month or day (a block whose date was never set) is read as the
    // first, not as the last day of the month before.
    local.tm_mon = std::max((date >> 5 & 0x0F), 1) - 1;
    local.tm_mday = std::max(date & 0x1F, 1);
    local.tm_hour = time >> 11;
    local.tm_min = time >> 5 & 0x3F;
    local.tm_sec = (time & 0x1F) * 2;
    local.tm_isdst = -1;
    return mktime(&local);
}

}  // namespace emulated
