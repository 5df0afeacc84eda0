// Random block read and write through an open control block (functions 27h
// and 28h): records of the block's record size from its random record on,
// through the transfer area.
//
// A read ends at the file size the block holds, as DOS reads an open file.
// Sizes and record numbers are 32 bits, as DOS keeps them: no transfer goes
// past the last byte a 32-bit size can reach or the last random record, so
// neither wraps; of a host file of 4 GiB or more only that much is reached.
//
// A drive's byte quota, when a test set one, stands for the free space of
// its disk: a write that would make the folder's files hold more writes only
// the records that fit and reports a full disk, as a real full disk (ENOSPC)
// is reported. Function 36h reports that quota's room in bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <limits>

#include "machine/emulated/dos_services.h"
#include "machine/emulated/file_services.h"
#include "machine/emulated/host_drive.h"
#include "machine/emulated/pc.h"
#include "machine/files.h"

namespace emulated {

namespace {

constexpr uint8_t ALL_DONE = 0;
constexpr uint8_t END_OF_FILE = 1;  // on a write: the disk is full
constexpr uint8_t PARTIAL_RECORD = 3;
constexpr uint8_t STATE_UNKNOWN = 0xFF;  // dos_file_state cannot tell
constexpr uint64_t UNLIMITED = std::numeric_limits<uint64_t>::max();
constexpr uint64_t LARGEST_32 = 0xFFFFFFFF;

OpenFile* open_file(const machine::FileControlBlock* block) {
    auto& open_files = current_pc().files().open_files;
    auto found = open_files.find(block);
    return found == open_files.end() ? nullptr : &found->second;
}

// DOS reads a record size of 0 as 128 and puts that into the block.
uint64_t record_bytes(machine::FileControlBlock* block) {
    if (block->record_size == 0) block->record_size = DEFAULT_RECORD_BYTES;
    return block->record_size;
}

// The random record moves on by the records transferred, and the sequential
// position follows it, as DOS leaves them.
void advance(machine::FileControlBlock* block, uint16_t records) {
    block->random_record += records;
    block->current_block = static_cast<uint16_t>(block->random_record / 128);
    block->current_record = static_cast<uint8_t>(block->random_record % 128);
}

// Of the records asked for from the block's random record, those that end
// within the reach of 32-bit record numbers and sizes.
uint16_t reachable_records(const machine::FileControlBlock* block, uint64_t record, uint16_t asked) {
    uint64_t first = block->random_record;
    uint64_t by_number = LARGEST_32 - first;
    uint64_t end_bytes = first * record;
    uint64_t by_size = end_bytes >= LARGEST_32 ? 0 : (LARGEST_32 - end_bytes) / record;
    return static_cast<uint16_t>(std::min<uint64_t>({asked, by_number, by_size}));
}

uint64_t host_size(const OpenFile& file) {
    int fd = reopen_host_file(file, O_RDONLY);
    if (fd < 0) return 0;
    struct stat st;
    uint64_t size = fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    ::close(fd);
    return size;
}

// How many bytes the drive's files may still grow by.
uint64_t room_bytes(uint8_t drive) {
    auto& pc = current_pc();
    int64_t quota = pc.files().quota_bytes[drive];
    if (quota == NO_QUOTA) return UNLIMITED;
    uint64_t used = folder_bytes(pc.drive_folder(drive));
    return used >= static_cast<uint64_t>(quota) ? 0 : static_cast<uint64_t>(quota) - used;
}

// The bytes from `start` on that fit on the disk, of the `wanted`.
uint64_t fitting_bytes(const OpenFile& file, uint64_t start, uint64_t wanted) {
    uint64_t room = room_bytes(file.drive);
    if (room == UNLIMITED) return wanted;
    uint64_t size = host_size(file);
    uint64_t limit = size + room;  // the end the file may reach
    if (start >= limit) return 0;
    return std::min(wanted, limit - start);
}

// Moves up to `wanted` bytes at `start` with `step` (pread or pwrite on the
// descriptor), until done or the file or disk ends; the count moved.
template <typename Step>
uint64_t move_bytes(int fd, uint64_t start, uint64_t wanted, Step step) {
    uint64_t done = 0;
    while (done < wanted) {
        ssize_t n = step(fd, done, wanted - done, static_cast<off_t>(start + done));
        if (n <= 0) break;
        done += static_cast<uint64_t>(n);
    }
    return done;
}

// Reads go to the host file the block holds open, whatever is under its
// name now.
uint64_t read_at(const OpenFile& file, uint8_t* out, uint64_t start, uint64_t wanted) {
    auto step = [out](int fd, uint64_t at, uint64_t n, off_t where) { return pread(fd, out + at, n, where); };
    if (file.reading) return move_bytes(*file.reading, start, wanted, step);
    int fd = reopen_host_file(file, O_RDONLY);
    if (fd < 0) return 0;
    uint64_t done = move_bytes(fd, start, wanted, step);
    ::close(fd);
    return done;
}

// Writes go to the host file opened only while its name still reaches it.
uint64_t write_at(OpenFile& file, const uint8_t* in, uint64_t start, uint64_t wanted) {
    int fd = writing_descriptor(file);
    if (fd < 0) return 0;
    return move_bytes(fd, start, wanted, [in](int fd, uint64_t at, uint64_t n, off_t where) {
        return pwrite(fd, in + at, n, where);
    });
}

// A write of no records: the file's size becomes the random record.
uint8_t set_size(machine::FileControlBlock* block, OpenFile& file, uint64_t size) {
    uint64_t now = host_size(file);
    if (size > now && fitting_bytes(file, now, size - now) < size - now) return END_OF_FILE;
    if (size > 0xFFFFFFFF) return END_OF_FILE;
    int fd = writing_descriptor(file);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return END_OF_FILE;
    block->file_size = static_cast<uint32_t>(size);
    file.written = true;
    return ALL_DONE;
}

// A test's cut of a file while it is read, once the reads reach past it.
void cut_if_asked(const std::string& path, uint64_t end) {
    auto& cuts = current_pc().files().cut_while_read;
    if (cuts.empty()) return;
    auto found = cuts.find(std::filesystem::weakly_canonical(path).string());
    if (found == cuts.end() || end <= found->second) return;
    if (truncate(path.c_str(), static_cast<off_t>(found->second)) != 0) return;
    cuts.erase(found);
}

}  // namespace

}  // namespace emulated

namespace machine::service {

using namespace emulated;

uint8_t dos_random_block_read(FileControlBlock* block, uint16_t* records) {
    uint16_t asked = *records;
    *records = 0;
    OpenFile* file = open_file(block);
    if (!file || file->device != Device::None) return END_OF_FILE;
    uint64_t record = record_bytes(block);
    uint16_t reachable = reachable_records(block, record, asked);
    uint64_t wanted = reachable * record;
    // An open file ends at the size its block holds, whatever the host file
    // has grown to since (another program writing it): so a copy of it ends.
    uint64_t start = block->random_record * record;
    uint64_t held = start >= block->file_size ? 0 : block->file_size - start;
    uint8_t* area = transfer_area();
    cut_if_asked(file->path, start + std::min(wanted, held));
    uint64_t got = read_at(*file, area, start, std::min(wanted, held));
    uint64_t partial = got % record;
    // The rest of a partly read record is zero, as DOS leaves it.
    if (partial) std::memset(area + got, 0, record - partial);
    uint16_t done = static_cast<uint16_t>(got / record + (partial ? 1 : 0));
    *records = done;
    advance(block, done);
    if (got == wanted && reachable == asked) return ALL_DONE;
    return partial ? PARTIAL_RECORD : END_OF_FILE;
}

// The host file system's room, in its own blocks; on a drive with a quota,
// in bytes (clusters of one byte), since the quota counts bytes.
bool dos_disk_space(uint8_t drive, DiskSpace* space) {
    auto& pc = current_pc();
    uint8_t number = drive == 0 ? pc.state().default_drive : static_cast<uint8_t>(drive - 1);
    if (!pc.drive_exists(number)) return false;
    space->entry_clusters = 0;  // a host folder has no clusters of entries to fill
    struct statvfs host;
    if (statvfs(pc.drive_folder(number).c_str(), &host) != 0) return false;
    if (pc.files().stand_in_space[number]) {
        constexpr uint32_t STAND_IN_CLUSTER_BYTES = 127 * 512, STAND_IN_FREE_CLUSTERS = 4031;
        space->cluster_bytes = STAND_IN_CLUSTER_BYTES;
        space->free_clusters = STAND_IN_FREE_CLUSTERS;
        return true;
    }
    uint64_t room = room_bytes(number);
    uint64_t block_bytes = host.f_frsize != 0 ? host.f_frsize : host.f_bsize;
    if (room == UNLIMITED) {
        space->cluster_bytes = static_cast<uint32_t>(block_bytes);
        space->free_clusters = static_cast<uint32_t>(std::min<uint64_t>(host.f_bavail, LARGEST_32));
        return true;
    }
    space->cluster_bytes = 1;
    space->free_clusters = static_cast<uint32_t>(std::min<uint64_t>({room, host.f_bavail * block_bytes, LARGEST_32}));
    return true;
}

uint8_t dos_file_state(const FileControlBlock* block, FileState* state) {
    OpenFile* file = open_file(block);
    if (!file || file->device != Device::None) return STATE_UNKNOWN;
    int fd = file->reading ? *file->reading : reopen_host_file(*file, O_RDONLY);
    if (fd < 0) return STATE_UNKNOWN;
    struct stat st;
    bool known = fstat(fd, &st) == 0;
    if (!file->reading) ::close(fd);
    if (!known) return STATE_UNKNOWN;
    state->size = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), LARGEST_32));
    pack_dos_time(st.st_mtim.tv_sec, &state->date, &state->time);
    state->version = current_pc().tells_versions() ? host_version(st) : 0;
    return ALL_DONE;
}

uint8_t dos_random_block_write(FileControlBlock* block, uint16_t* records) {
    uint16_t asked = *records;
    *records = 0;
    OpenFile* file = open_file(block);
    if (!file || !file->writable) return END_OF_FILE;
    uint64_t record = record_bytes(block);
    uint64_t start = block->random_record * record;
    if (file->device != Device::None) {
        if (!device_write(*file, transfer_area(), asked * record)) return END_OF_FILE;
        *records = asked;
        advance(block, asked);
        return ALL_DONE;
    }
    if (asked == 0) return set_size(block, *file, start);
    uint64_t wanted = reachable_records(block, record, asked) * record;
    uint64_t fitting = fitting_bytes(*file, start, wanted) / record * record;
    uint64_t written = write_at(*file, transfer_area(), start, fitting);
    uint16_t done = static_cast<uint16_t>(written / record);
    file->written = true;
    uint64_t end = start + done * record;
    if (end > block->file_size) block->file_size = static_cast<uint32_t>(end);
    *records = done;
    advance(block, done);
    return done == asked ? ALL_DONE : END_OF_FILE;
}

}  // namespace machine::service
