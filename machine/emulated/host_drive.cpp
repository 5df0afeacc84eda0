// Reading a host folder into DOS names, and the facts of its files.
#include "machine/emulated/host_drive.h"

#include <dirent.h>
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

EntryKind kind_of_mode(mode_t mode, const std::string& host_name) {
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (!S_ISREG(mode)) return EntryKind::Other;
    return host_name[0] == '.' ? EntryKind::Hidden : EntryKind::File;
}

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
bool kind_of(const std::string& folder, const dirent& d, const std::string& drive_root, EntryKind* kind) {
    std::string host_name = d.d_name;
    if (d.d_type == DT_DIR || d.d_type == DT_REG) {
        *kind = kind_of_mode(d.d_type == DT_DIR ? S_IFDIR : S_IFREG, host_name);
        return true;
    }
    if (d.d_type != DT_UNKNOWN && d.d_type != DT_LNK) {
        *kind = EntryKind::Other;
        return true;
    }
    std::string path = folder + "/" + host_name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;  // a dangling link
    *kind = kind_of_mode(st.st_mode, host_name);
    if (*kind == EntryKind::Folder) *kind = linked_folder_kind(path, drive_root);
    return true;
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
bool read_only_mode(const struct stat& st) {
    if (st.st_uid == geteuid()) return (st.st_mode & S_IWUSR) == 0;
    if (st.st_gid == getegid()) return (st.st_mode & S_IWGRP) == 0;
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

const DosName* NameTable::name_of(const std::string& host_name) const {
    auto found = by_host_.find(host_name);
    return found == by_host_.end() ? nullptr : &found->second;
}

const std::string* NameTable::holder_of(const DosName& name) const {
    auto found = given_.find(name);
    if (found == given_.end()) return nullptr;
    const DosName* held = name_of(found->second);
    return held != nullptr && *held == name ? &found->second : nullptr;
}

bool NameTable::free_for(const DosName& name, const std::string& host_name) const {
    auto found = given_.find(name);
    return found == given_.end() || found->second == host_name;
}

void NameTable::give(const DosName& name, const std::string& host_name) {
    auto held = given_.find(name);
    if (held != given_.end() && held->second != host_name) by_host_.erase(held->second);
    given_[name] = host_name;
    by_host_[host_name] = name;
}

uint32_t NameTable::first_suffix(const std::string& stem) const {
    auto found = next_suffix_.find(stem);
    return found == next_suffix_.end() ? 1 : found->second;
}

FolderListing::FolderListing(const std::string& folder, NameTable& names, const std::string& drive_root)
    : folder_(folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    entries_.reserve(names.size());
    index_.reserve(names.size());
    std::vector<FolderEntry> unnamed;
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        FolderEntry entry{{}, d->d_name, EntryKind::File};
        if (!kind_of(folder, *d, drive_root, &entry.kind)) continue;
        if (const DosName* known = names.name_of(entry.host_name)) {
            entry.name = *known;
            add(std::move(entry));
        } else {
            unnamed.push_back(std::move(entry));
        }
    }
    closedir(dir);
    if (unnamed.empty()) return;
    std::vector<std::string> arrival;
    for (const FolderEntry& entry : unnamed) arrival.push_back(entry.host_name);
    size_t first_placed = entries_.size();
    std::sort(unnamed.begin(), unnamed.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.host_name < b.host_name; });
    place_own_names(unnamed, names);
    place_generated_names(unnamed, names);
    // The table learns the new names in the folder's own order, the order
    // in which every later reading looks them up: so its records lie in
    // memory as they are read.
    std::unordered_map<std::string_view, const DosName*> placed;
    for (size_t i = first_placed; i < entries_.size(); i++) placed.emplace(entries_[i].host_name, &entries_[i].name);
    for (const std::string& host : arrival) {
        auto found = placed.find(host);
        if (found != placed.end()) names.give(*found->second, host);
    }
}

void FolderListing::add(FolderEntry entry) {
    index_.emplace(entry.name, entries_.size());
    entries_.push_back(std::move(entry));
}

// A valid 8.3 host name goes by itself in upper case unless an entry holds
// that name or it was given to another host name; of names differing only in
// case, the byte-smaller comes first and keeps it. The rest stay unnamed.
void FolderListing::place_own_names(std::vector<FolderEntry>& unnamed, const NameTable& names) {
    std::vector<FolderEntry> rest;
    for (FolderEntry& entry : unnamed) {
        DosName own;
        bool placed = entry.host_name[0] != '.' && dos_name_of_host(entry.host_name, &own) && !find(own) &&
                      names.free_for(own, entry.host_name);
        if (!placed) {
            rest.push_back(std::move(entry));
            continue;
        }
        entry.name = own;
        add(std::move(entry));
    }
    unnamed = std::move(rest);
}

void FolderListing::place_generated_names(std::vector<FolderEntry>& unnamed, NameTable& names) {
    for (FolderEntry& entry : unnamed) {
        std::string_view host = entry.host_name;
        host.remove_prefix(std::min(host.find_first_not_of('.'), host.size()));
        size_t dot = host.rfind('.');
        std::string base = allowed_upper(host.substr(0, dot), GENERATED_BASE);
        std::string ext = dot == std::string_view::npos ? "" : allowed_upper(host.substr(dot + 1), 3);
        if (base.empty()) base = "_";
        std::string stem = base + "." + ext;
        for (uint32_t n = names.first_suffix(stem); n <= MAX_GENERATED; n++) {
            entry.name = generated_name(base, ext, n);
            if (find(entry.name) || !names.free_for(entry.name, entry.host_name)) continue;
            names.suffix_taken(stem, n);
            add(std::move(entry));
            break;
        }
    }
}

const FolderEntry* FolderListing::find(const DosName& name) const {
    auto found = index_.find(name);
    return found == index_.end() ? nullptr : &entries_[found->second];
}

bool file_facts(const std::string& path, FileFacts* facts) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    facts->size_bytes = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    pack_dos_time(st.st_mtime, &facts->date, &facts->time);
    facts->read_only = read_only_mode(st) || links_outside(path);
    return true;
}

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
