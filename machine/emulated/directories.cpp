// The current directory on the emulated PC (functions 47h and 3Bh): each
// drive is a host folder, its root, and a directory is a folder inside it
// reached through the DOS names of the folders on the way.
//
// A path is walked name by name from the root, each name looked up in the
// listing of the folder before it, as a file's name is: so a folder goes by
// its generated name as a file does, and a link that leads out of the
// drive's folder is no folder at all (host_drive.cpp). ".." at the root is
// refused, as DOS refuses it: nothing above a drive's folder is reached.
// The path found is kept as DOS keeps it, in PcState, and the host folder
// it reached in FileServices.
#include "machine/directories.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/emulated/dos_names.h"
#include "machine/emulated/dos_services.h"
#include "machine/emulated/file_services.h"
#include "machine/emulated/host_drive.h"
#include "machine/emulated/pc.h"

namespace emulated {

namespace {

constexpr uint8_t DONE = 0x00;
constexpr uint8_t REFUSED = 0xFF;

bool separator(char c) { return c == '\\' || c == '/'; }

// The names of a DOS path's folders, "" giving none; false when one is
// not a name a folder may have.
bool split_path(const std::string& text, std::vector<DosName>* names) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !separator(text[end])) end++;
        std::string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (names->empty()) return false;
            names->pop_back();
            continue;
        }
        DosName name;
        if (!dos_name_of_host(part, &name)) return false;
        names->push_back(name);
    }
    return true;
}

std::string path_text(const std::vector<DosName>& names) {
    std::string text;
    for (const DosName& name : names) text += (text.empty() ? "" : "\\") + host_text(name);
    return text;
}

// The host folder the names reach from the drive's folder, or false.
bool walk(int drive, const std::vector<DosName>& names, std::string* host_folder) {
    std::string folder = current_pc().drive_folder(static_cast<uint8_t>(drive));
    for (const DosName& name : names) {
        SharedListing listing = listing_of_folder(drive, folder);
        FolderEntry entry;
        if (!listing->find(name, &entry) || entry.kind != EntryKind::Folder) return false;
        folder = listing->path_of(entry.host_name);
    }
    *host_folder = folder;
    return true;
}

void keep_directory(int drive, const std::string& dos_path, const std::string& host_folder) {
    char* kept = current_pc().state().current_directories[drive];
    std::memset(kept, 0, DIRECTORY_BYTES);
    std::memcpy(kept, dos_path.data(), dos_path.size());
    current_pc().files().directories[drive] = {dos_path, host_folder};
}

// Makes the path (relative to the drive's current directory unless it
// begins with a separator) the drive's current directory.
uint8_t change_directory(int drive, const std::string& path) {
    std::vector<DosName> names;
    std::string from = separator(path[0]) ? std::string() : current_pc().state().current_directories[drive];
    if (!split_path(from, &names) || !split_path(path, &names)) return REFUSED;
    std::string dos_path = path_text(names), host_folder;
    if (dos_path.size() >= DIRECTORY_BYTES || !walk(drive, names, &host_folder)) return REFUSED;
    keep_directory(drive, dos_path, host_folder);
    return DONE;
}

// Splits "D:PATH" into its drive (the default one without a letter) and
// the names from the drive's root to the path's last one; false when the
// drive does not exist or a name cannot be a folder's.
bool resolve_path(const char* path, int* drive, std::vector<DosName>* names) {
    auto& pc = current_pc();
    *drive = pc.state().default_drive;
    if (path[0] != '\0' && path[1] == ':') {
        *drive = (path[0] | 0x20) - 'a';
        path += 2;
    }
    if (*drive < 0 || *drive > 7 || !pc.drive_exists(static_cast<uint8_t>(*drive)) || path[0] == '\0') return false;
    std::string from = separator(path[0]) ? std::string() : pc.state().current_directories[*drive];
    return split_path(from, names) && split_path(path, names) && !names->empty() &&
           exact_name(names->back()) && device_of(names->back()) == Device::None;
}

// The listing of the folder that holds the path's last name, or false when
// the folders before it are not all there.
bool parent_listing(int drive, std::vector<DosName> names, std::string* parent) {
    names.pop_back();
    return walk(drive, names, parent);
}

// Whether the folder found lies inside the drive's folder now. While the
// drive's folder names the folder it named when a path was last resolved
// (its device and inode) and every folder on the way below it is a folder
// and no link, it does, and no path is resolved (a resolution asks the
// host for every folder of the path from /); otherwise the path is
// resolved anew.
bool still_inside(int drive, const std::string& host_folder) {
    auto& pc = current_pc();
    const std::string& folder = pc.drive_folder(static_cast<uint8_t>(drive));
    HostIdentity& known = pc.files().root_identities[drive];
    struct stat st;
    bool below = host_folder.size() > folder.size() + 1 && host_folder.compare(0, folder.size(), folder) == 0 &&
                 host_folder[folder.size()] == '/';
    if (below && known.inode != 0 && stat(folder.c_str(), &st) == 0 &&
        static_cast<uint64_t>(st.st_dev) == known.device && static_cast<uint64_t>(st.st_ino) == known.inode) {
        bool real = true;
        for (size_t end = folder.size() + 1; real && end <= host_folder.size(); end++) {
            if (end < host_folder.size() && host_folder[end] != '/') continue;
            real = lstat(host_folder.substr(0, end).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (real) return true;
    }
    if (!folder_inside(host_folder, drive_root(drive))) return false;
    known = stat(drive_root(drive).c_str(), &st) == 0 && S_ISDIR(st.st_mode)
                ? HostIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}
                : HostIdentity{};
    return true;
}

}  // namespace

// The folder found when the directory was set, while it is still a folder
// inside the drive's: once the host has taken it away, or put a link to
// another folder in its place, it is no folder ("": it lists nothing and
// nothing is made in it), rather than a command reaching a file of another
// folder, or of a folder outside the drive.
std::string current_folder(int drive) {
    auto& pc = current_pc();
    const char* dos_path = pc.state().current_directories[drive];
    const FoundDirectory& found = pc.files().directories[drive];
    if (dos_path[0] == '\0') return pc.drive_folder(static_cast<uint8_t>(drive));
    if (found.dos_path == dos_path && !found.host_folder.empty()) {
        return still_inside(drive, found.host_folder) ? found.host_folder : std::string();
    }
    std::vector<DosName> names;
    std::string host_folder = pc.drive_folder(static_cast<uint8_t>(drive));
    // A path the services never set: the directory is its root.
    if (!split_path(dos_path, &names) || !walk(drive, names, &host_folder)) names.clear();
    keep_directory(drive, path_text(names), host_folder);
    return host_folder;
}

bool PcDrives::set_current_directory(char letter, const std::string& dos_path) {
    int drive = (letter | 0x20) - 'a';
    if (!drive_exists(static_cast<uint8_t>(drive))) return false;
    EmulatedPc* previous = &current_pc();
    whole().make_current();
    bool done = change_directory(drive, "\\" + dos_path) == DONE;
    previous->make_current();
    return done;
}

std::string PcDrives::current_directory(char letter) const {
    int drive = (letter | 0x20) - 'a';
    return drive >= 0 && drive < 8 ? state_->current_directories[drive] : "";
}

}  // namespace emulated

namespace machine::service {

uint8_t dos_get_directory(uint8_t drive, char* path) {
    auto& pc = emulated::current_pc();
    uint8_t number = drive == 0 ? pc.state().default_drive : static_cast<uint8_t>(drive - 1);
    if (!pc.drive_exists(number)) return emulated::REFUSED;
    emulated::current_folder(number);
    std::memcpy(path, pc.state().current_directories[number], DIRECTORY_PATH_BYTES);
    return emulated::DONE;
}

// The host folder of the drive's current directory: none when it is no
// longer a folder inside the drive's.
uint8_t dos_folder_identity(uint8_t drive, FolderIdentity* identity) {
    auto& pc = emulated::current_pc();
    uint8_t number = drive == 0 ? pc.state().default_drive : static_cast<uint8_t>(drive - 1);
    *identity = {{0, 0}};
    struct stat st;
    if (!pc.drive_exists(number)) return emulated::REFUSED;
    std::string folder = emulated::current_folder(number);
    if (folder.empty() || stat(folder.c_str(), &st) != 0) return emulated::REFUSED;
    auto device = static_cast<uint64_t>(st.st_dev);
    auto inode = static_cast<uint64_t>(st.st_ino);
    identity->digest[0] = static_cast<uint32_t>(device ^ (device >> 32)) | 0x80000000u;
    identity->digest[1] = static_cast<uint32_t>(inode ^ (inode >> 32));
    return emulated::DONE;
}

// The host's rights decide: a folder the user may not list (no read right)
// or whose files the user may not reach (no search right) lists nothing.
// One taken away since is left to the services that find it gone.
bool dos_directory_readable(uint8_t drive) {
    auto& pc = emulated::current_pc();
    uint8_t number = drive == 0 ? pc.state().default_drive : static_cast<uint8_t>(drive - 1);
    if (!pc.drive_exists(number)) return false;
    std::string folder = emulated::current_folder(number);
    return folder.empty() || access(folder.c_str(), R_OK | X_OK) == 0;
}

// The new folder is made only where no entry of that name stands, inside
// the drive's folder, and under the name DOS was given (upper case).
uint8_t dos_make_directory(const char* path) {
    int drive;
    std::vector<emulated::DosName> names;
    std::string parent;
    if (!emulated::resolve_path(path, &drive, &names) || !emulated::parent_listing(drive, names, &parent)) {
        return emulated::REFUSED;
    }
    emulated::SharedListing listing = emulated::listing_of_folder(drive, parent);
    if (listing->holds(names.back())) return emulated::REFUSED;
    std::string host_path = listing->path_of(emulated::host_text(names.back()));
    if (host_path.empty() || mkdir(host_path.c_str(), 0777) != 0) return emulated::REFUSED;
    return emulated::DONE;
}

// A drive's current directory is not removed, as DOS refuses it; the host
// refuses a folder that holds anything, hidden files included.
uint8_t dos_remove_directory(const char* path) {
    int drive;
    std::vector<emulated::DosName> names;
    std::string folder;
    if (!emulated::resolve_path(path, &drive, &names) || !emulated::walk(drive, names, &folder)) {
        return emulated::REFUSED;
    }
    for (int other = 0; other < 8; other++) {
        if (emulated::current_pc().drive_exists(static_cast<uint8_t>(other)) &&
            emulated::current_folder(other) == folder) {
            return emulated::REFUSED;
        }
    }
    return rmdir(folder.c_str()) == 0 ? emulated::DONE : emulated::REFUSED;
}

// Only an ordinary file the user may write moves, within its drive, to a
// name no entry of the new folder has. Moved under its own DOS name it
// keeps its host name (a long name stays long); under another it gets the
// host name a rename gives.
uint8_t dos_move_file(const char* from, const char* to) {
    int drive, to_drive;
    std::vector<emulated::DosName> old_names, new_names;
    std::string old_parent, new_parent;
    if (!emulated::resolve_path(from, &drive, &old_names) || !emulated::resolve_path(to, &to_drive, &new_names) ||
        to_drive != drive || !emulated::parent_listing(drive, old_names, &old_parent) ||
        !emulated::parent_listing(drive, new_names, &new_parent)) {
        return emulated::REFUSED;
    }
    emulated::SharedListing old_listing = emulated::listing_of_folder(drive, old_parent);
    emulated::SharedListing new_listing = emulated::listing_of_folder(drive, new_parent);
    emulated::FolderEntry entry;
    emulated::FileFacts facts;
    if (!old_listing->find(old_names.back(), &entry) || entry.kind != emulated::EntryKind::File ||
        new_listing->holds(new_names.back()))
        return emulated::REFUSED;
    std::string old_path = old_listing->path_of(entry.host_name);
    if (!emulated::file_facts(old_path, &facts) || facts.read_only) return emulated::REFUSED;
    std::string host_name = old_names.back() == new_names.back()
                                ? std::string(entry.host_name)
                                : emulated::new_host_name(*new_listing, new_names.back());
    std::string new_path = new_listing->path_of(host_name);
    if (new_path.empty() || !emulated::rename_no_replace(old_path, new_path)) return emulated::REFUSED;
    emulated::give_name_in(new_parent, new_names.back(), host_name);
    emulated::own_change(old_listing->folder(), IN_MOVED_FROM, entry.host_name);
    emulated::own_change(new_listing->folder(), IN_MOVED_TO, host_name);
    return emulated::DONE;
}

uint8_t dos_set_directory(const char* path) {
    auto& pc = emulated::current_pc();
    uint8_t number = pc.state().default_drive;
    if (path[0] != '\0' && path[1] == ':') {
        number = static_cast<uint8_t>((path[0] | 0x20) - 'a');
        path += 2;
    }
    if (!pc.drive_exists(number) || path[0] == '\0') return emulated::REFUSED;
    return emulated::change_directory(number, path);
}

}  // namespace machine::service
