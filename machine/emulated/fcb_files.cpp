// Opening, creating, closing, deleting and renaming files through ordinary
// control blocks (functions 0Fh, 16h, 10h, 13h and 17h) in a drive's host
// folder.
//
// Every name is checked against the rules of a DOS name before it is looked
// up or becomes part of a host path, and every name is looked up in a fresh
// listing of the folder named through the folder's one table, so that a
// generated name reaches the file it was given to and no other, and a new
// file is never made over an entry that already holds its name. A file made
// or renamed through DOS is given the name it was made under, its host name
// in lower case (new_host_name).
// Hidden files, folders and other entries are out of reach of an ordinary
// control block, as they are on DOS, but for the open of a hidden file,
// which reads it (as DOSBox opens a hidden file); their names still count as
// taken.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <ctime>

#include "machine/emulated/dos_services.h"
#include "machine/emulated/file_services.h"
#include "machine/emulated/host_drive.h"
#include "machine/emulated/pc.h"
#include "machine/files.h"

namespace emulated {

namespace {

constexpr uint8_t DONE = 0x00;
constexpr uint8_t REFUSED = 0xFF;

FileServices& files() { return current_pc().files(); }

// The ordinary file of that name; false when there is none.
bool find_file(const FolderListing& listing, const DosName& name, FolderEntry* entry) {
    return listing.find(name, entry) && entry->kind == EntryKind::File;
}

// The host file an ordinary control block names: the file of its folder (a
// hidden one too, which *hidden tells, as the open of a file listed while
// hidden entries are shown reaches it), or the file the drive lends under
// that name; "" when there is none.
std::string host_path_of(const machine::FileControlBlock& block, bool* lent, bool* hidden = nullptr) {
    int drive = block_drive(block);
    DosName name = block_name(block);
    *lent = false;
    if (drive < 0 || !exact_name(name)) return {};
    SharedListing listing = listing_of(drive);
    FolderEntry found;
    bool listed = listing->find(name, &found);
    if (listed && found.kind == EntryKind::File) return listing->path_of(found.host_name);
    if (hidden != nullptr && listed && found.kind == EntryKind::Hidden) {
        *hidden = true;
        return listing->path_of(found.host_name);
    }
    *lent = true;
    return current_pc().lent_file(static_cast<uint8_t>(drive), host_text(name));
}

// What open and create leave in the block, as DOS leaves it: the drive byte
// names the drive itself, and the sequential position is at the start.
void fill_opened(machine::FileControlBlock* block, int drive, uint32_t size_bytes, uint16_t date,
                 uint16_t time) {
    block->drive = static_cast<uint8_t>(drive + 1);
    block->current_block = 0;
    block->record_size = DEFAULT_RECORD_BYTES;
    block->file_size = size_bytes;
    block->date = date;
    block->time = time;
}

constexpr int REOPEN_FLAGS = O_NONBLOCK | O_CLOEXEC;

// The identity of the regular file the descriptor holds; closes it.
bool identity_of(int fd, HostIdentity* identity) {
    if (fd < 0) return false;
    struct stat st;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (regular) *identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return regular;
}

// The regular file at the path held open for reading, with its identity;
// null when the user may not read it or it is no regular file.
HeldDescriptor hold_for_reading(const std::string& path, HostIdentity* identity) {
    int fd = ::open(path.c_str(), O_RDONLY | REOPEN_FLAGS);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    *identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return hold_descriptor(fd);
}

// Cuts an existing file to nothing, or makes a new one that no entry held.
bool make_empty(const std::string& path, bool existing, HostIdentity* identity) {
    int flags = existing ? O_WRONLY | O_TRUNC : O_WRONLY | O_CREAT | O_EXCL;
    return identity_of(::open(path.c_str(), flags | REOPEN_FLAGS, 0666), identity);
}

// What open_device did.
enum class DeviceOpen : uint8_t { NotDevice, Opened, NotReady };

// Opens the device the name is, on any drive, without a host file. A printer
// that the sink says is not ready does not open.
DeviceOpen open_device(machine::FileControlBlock* block, int drive, const DosName& name) {
    Device device = device_of(name);
    if (device == Device::None) return DeviceOpen::NotDevice;
    PrinterSink* sink = current_pc().printer_sink();
    if (device == Device::Printer && sink != nullptr && !sink->ready(device_printer(name))) return DeviceOpen::NotReady;
    uint16_t date, time;
    pack_dos_time(std::time(nullptr), &date, &time);
    fill_opened(block, drive, 0, date, time);
    files().open_files[block] = {"", static_cast<uint8_t>(drive), true, false, device, device_printer(name)};
    return DeviceOpen::Opened;
}

uint8_t device_result(DeviceOpen opened) { return opened == DeviceOpen::Opened ? DONE : REFUSED; }

// A printer device's close ends its job in the sink.
bool printer_closed(const OpenFile& file) {
    PrinterSink* sink = current_pc().printer_sink();
    if (file.device != Device::Printer || sink == nullptr) return true;
    return sink->job_done(file.printer);
}

}  // namespace

// The host name of a file that DOS makes under the name (a create, a
// rename's new name): in lower case, as Linux users name their files, unless
// a host entry already has that spelling (one the folder's table named
// otherwise), when the name's own upper case is taken instead.
std::string new_host_name(const FolderListing& listing, const DosName& name) {
    std::string lower = host_text(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    struct stat st;
    if (lstat(listing.path_of(lower).c_str(), &st) == 0) return host_text(name);
    return lower;
}

// Renames without ever replacing a host file that appeared in the meantime.
bool rename_no_replace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: check first, then rename.
    if (access(to.c_str(), F_OK) == 0) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

namespace {

// The size and time that closing a written file gives the host file. A file
// larger than a 32-bit size holds keeps its size: its block cannot tell it.
bool update_host_file(OpenFile& file, const machine::FileControlBlock& block) {
    int fd = writing_descriptor(file);
    if (fd < 0) return false;
    struct stat st;
    bool beyond_reach = fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFu;
    struct timespec times[2] = {{0, UTIME_OMIT}, {unpack_dos_time(block.date, block.time), 0}};
    return (beyond_reach || ftruncate(fd, block.file_size) == 0) && futimens(fd, times) == 0;
}

// The unfinished files, in plain static storage that a signal handler may
// read at any moment: a slot's path is whole before it is marked in use.
constexpr size_t UNFINISHED_SLOTS = 4;
constexpr size_t UNFINISHED_PATH_BYTES = 4096;
struct UnfinishedFile {
    const machine::FileControlBlock* block;
    HostIdentity identity;  // only this host file is removed, never another put under its path
    char path[UNFINISHED_PATH_BYTES];
    volatile sig_atomic_t used;
};
UnfinishedFile unfinished[UNFINISHED_SLOTS];

}  // namespace

void note_unfinished_file(const machine::FileControlBlock* block, const std::string& path,
                          const HostIdentity& identity) {
    note_finished_file(block);
    if (path.size() >= UNFINISHED_PATH_BYTES) return;
    for (UnfinishedFile& slot : unfinished) {
        if (slot.used) continue;
        slot.block = block;
        slot.identity = identity;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used = 1;
        return;
    }
}

void note_finished_file(const machine::FileControlBlock* block) {
    for (UnfinishedFile& slot : unfinished) {
        if (slot.used && slot.block == block) slot.used = 0;
    }
}

void remove_unfinished_files() {
    for (UnfinishedFile& slot : unfinished) {
        struct stat st;
        if (slot.used && lstat(slot.path, &st) == 0 && static_cast<uint64_t>(st.st_dev) == slot.identity.device &&
            static_cast<uint64_t>(st.st_ino) == slot.identity.inode)
            unlink(slot.path);
        slot.used = 0;
    }
}

HeldDescriptor hold_descriptor(int fd) {
    return HeldDescriptor(new int(fd), [](const int* held) {
        ::close(*held);
        delete held;
    });
}

void keep_open_file(const machine::FileControlBlock* block, OpenFile file) {
    FileServices& services = files();
    file.opened_at = ++services.opens;
    services.open_files[block] = std::move(file);
    size_t held = 0;
    OpenFile* oldest = nullptr;
    for (auto& [key, open] : services.open_files) {
        if (!open.reading && !open.writing) continue;
        held++;
        if (!oldest || open.opened_at < oldest->opened_at) oldest = &open;
    }
    if (held > MAX_HELD_FILES) {
        oldest->reading = nullptr;
        oldest->writing = nullptr;
    }
}

int reopen_host_file(const OpenFile& file, int flags) {
    int fd = ::open(file.path.c_str(), flags | REOPEN_FLAGS);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_dev) == file.identity.device &&
        static_cast<uint64_t>(st.st_ino) == file.identity.inode)
        return fd;
    ::close(fd);
    return -1;
}

namespace {

// What the host's open for writing asks of the user: the superuser may
// write any file, others by the permission bits of their class.
bool user_may_write(const struct stat& st) {
    uid_t user = geteuid();
    if (user == 0) return true;
    if (st.st_uid == user) return (st.st_mode & S_IWUSR) != 0;
    if (st.st_gid == getegid()) return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

}  // namespace

int writing_descriptor(OpenFile& file) {
    if (file.writing) {
        struct stat st;
        bool same = stat(file.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                    static_cast<uint64_t>(st.st_dev) == file.identity.device &&
                    static_cast<uint64_t>(st.st_ino) == file.identity.inode;
        return same && user_may_write(st) ? *file.writing : -1;
    }
    int fd = reopen_host_file(file, O_WRONLY);
    if (fd >= 0) file.writing = hold_descriptor(fd);
    return fd;
}

}  // namespace emulated

namespace machine::service {

using namespace emulated;

uint8_t dos_open(FileControlBlock* block) {
    files().open_files.erase(block);
    note_finished_file(block);
    int drive = block_drive(*block);
    DosName name = block_name(*block);
    if (drive < 0 || !exact_name(name)) return REFUSED;
    if (DeviceOpen opened = open_device(block, drive, name); opened != DeviceOpen::NotDevice) {
        return device_result(opened);
    }
    bool lent = false, hidden = false;
    std::string path = host_path_of(*block, &lent, &hidden);
    FileFacts facts;
    // A file that the host will not let the user read does not open, as DOS
    // fails an open it cannot carry out. A hidden (dot) file opens to be
    // read, never written: no service writes, cuts, renames or deletes it.
    HostIdentity identity;
    if (path.empty() || !file_facts(path, &facts)) return REFUSED;
    HeldDescriptor reading = hold_for_reading(path, &identity);
    if (!reading) return REFUSED;
    fill_opened(block, drive, facts.size_bytes, facts.date, facts.time);
    OpenFile file{path, static_cast<uint8_t>(drive), !lent && !hidden && !facts.read_only, false};
    file.identity = identity;
    file.reading = reading;
    keep_open_file(block, file);
    return DONE;
}

uint8_t dos_close(FileControlBlock* block) {
    auto found = files().open_files.find(block);
    if (found == files().open_files.end()) return REFUSED;
    OpenFile file = found->second;
    files().open_files.erase(found);
    note_finished_file(block);
    if (!printer_closed(file)) return REFUSED;
    if (!file.written) return DONE;
    return update_host_file(file, *block) ? DONE : REFUSED;
}

uint8_t dos_create(FileControlBlock* block) {
    files().open_files.erase(block);
    int drive = block_drive(*block);
    DosName name = block_name(*block);
    // A wildcard is refused here, so that no file with "?" in its name is made.
    if (drive < 0 || !exact_name(name)) return REFUSED;
    if (DeviceOpen opened = open_device(block, drive, name); opened != DeviceOpen::NotDevice) {
        return device_result(opened);
    }
    SharedListing listing = listing_of(drive);
    FolderEntry entry;
    bool listed = listing->find(name, &entry);
    if (listed && entry.kind != EntryKind::File) return REFUSED;
    std::string host_name = listed ? std::string(entry.host_name) : new_host_name(*listing, name);
    std::string path = listing->path_of(host_name);
    FileFacts facts;
    if (listed && (!file_facts(path, &facts) || facts.read_only)) return REFUSED;
    HostIdentity identity;
    note_finished_file(block);
    if (!make_empty(path, listed, &identity)) return REFUSED;
    if (!listed) {
        give_name(drive, name, host_name);
        own_change(listing->folder(), IN_CREATE, host_name);
        note_unfinished_file(block, path, identity);
    }
    uint16_t date, time;
    pack_dos_time(std::time(nullptr), &date, &time);
    fill_opened(block, drive, 0, date, time);
    OpenFile file{path, static_cast<uint8_t>(drive), true, true};
    file.identity = identity;
    HostIdentity held;
    file.reading = hold_for_reading(path, &held);
    if (file.reading && (held.device != identity.device || held.inode != identity.inode)) file.reading = nullptr;
    keep_open_file(block, file);
    return DONE;
}

uint8_t dos_delete(FileControlBlock* block) {
    int drive = block_drive(*block);
    DosName pattern = block_name(*block);
    if (drive < 0 || !pattern_name(pattern)) return REFUSED;
    SharedListing listing = listing_of(drive);
    bool deleted = false;
    for (size_t i = 0; i < listing->size(); i++) {
        FolderEntry entry = listing->entry(i);
        if (entry.kind != EntryKind::File || !name_matches(pattern, entry.name)) continue;
        std::string path = listing->path_of(entry.host_name);
        FileFacts facts;
        if (!file_facts(path, &facts) || facts.read_only) continue;
        if (unlink(path.c_str()) != 0) continue;
        own_change(listing->folder(), IN_DELETE, entry.host_name);
        deleted = true;
    }
    return deleted ? DONE : REFUSED;
}

uint8_t dos_rename(FileControlBlock* block) {
    int drive = block_drive(*block);
    DosName old_name = block_name(*block);
    DosName template_name = rename_target(*block);
    if (drive < 0 || !exact_name(old_name) || !pattern_name(template_name)) return REFUSED;
    SharedListing listing = listing_of(drive);
    FolderEntry entry;
    if (!find_file(*listing, old_name, &entry)) return REFUSED;
    std::string old_path = listing->path_of(entry.host_name);
    FileFacts facts;
    if (!file_facts(old_path, &facts) || facts.read_only) return REFUSED;
    DosName new_name = apply_template(template_name, old_name);
    if (!exact_name(new_name) || device_of(new_name) != Device::None || listing->holds(new_name)) return REFUSED;
    std::string host_name = new_host_name(*listing, new_name);
    if (!rename_no_replace(old_path, listing->path_of(host_name))) return REFUSED;
    give_name(drive, new_name, host_name);
    own_change(listing->folder(), IN_MOVED_FROM, entry.host_name);
    own_change(listing->folder(), IN_MOVED_TO, host_name);
    return DONE;
}

// One host rename over the old file: the name is never without a file, and
// the old file's host name and permissions stay with the name.
uint8_t dos_replace_file(const FileControlBlock* fresh, const FileControlBlock* place) {
    int drive = block_drive(*place);
    DosName fresh_name = block_name(*fresh);
    DosName place_name = block_name(*place);
    if (drive < 0 || block_drive(*fresh) != drive || !exact_name(fresh_name) || !exact_name(place_name)) return REFUSED;
    SharedListing listing = listing_of(drive);
    FolderEntry from, to;
    if (!find_file(*listing, fresh_name, &from) || !find_file(*listing, place_name, &to)) return REFUSED;
    std::string from_path = listing->path_of(from.host_name), to_path = listing->path_of(to.host_name);
    FileFacts facts;
    struct stat old_file;
    if (!file_facts(to_path, &facts) || facts.read_only || stat(to_path.c_str(), &old_file) != 0) return REFUSED;
    chmod(from_path.c_str(), old_file.st_mode & 07777);
    if (std::rename(from_path.c_str(), to_path.c_str()) != 0) return REFUSED;
    own_change(listing->folder(), IN_MOVED_FROM, from.host_name);
    own_change(listing->folder(), IN_MOVED_TO, to.host_name);
    return DONE;
}

bool dos_same_file(const FileControlBlock* a, const FileControlBlock* b) {
    bool lent = false;
    std::string first = host_path_of(*a, &lent), second = host_path_of(*b, &lent);
    struct stat one, other;
    if (first.empty() || second.empty() || stat(first.c_str(), &one) != 0 || stat(second.c_str(), &other) != 0)
        return false;
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace machine::service
