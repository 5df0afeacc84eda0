// A copy of a FAT diskette image for DOSBox's imgmount, written and read
// back with mtools: names, bytes, and the dates and times that the FAT
// directory keeps (which DOSBox's FAT driver writes, where a mounted host
// folder cannot).
//
//     FatImage disk(diskette());
//     disk.clear();
//     disk.write("LETTER.TXT", "Dear Sir,\r\n", when);
//     ... imgmount the disk's path, run ...
//     std::map<std::string, DiskFile> files = disk.files();
#pragma once
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/harness/temp_folder.h"

namespace dosbox {

// kz.img, the diskette make dist built.
std::string diskette();
// An empty hard disk image of the megabytes given (16 heads, 63 sectors a
// track): one primary partition from sector 63 on, formatted FAT12 or FAT16
// (fat_bits) by mkfs.vfat. Made once a process, for copies to start from.
const std::string& hard_disk(int fat_bits, int megabytes);
// An empty 1.44 MB diskette image, formatted by mformat. Made once a process.
const std::string& blank_diskette();
// True when dosfstools' mkfs.vfat and fsck.vfat can be run.
bool dosfstools_available();
// True when mtools can be run.
bool mtools_available();

struct DiskFile {
    std::string bytes;
    time_t modified;  // the host time of the directory entry's date and time
    bool operator==(const DiskFile&) const = default;
};

class FatImage {
public:
    // A copy of the image at path.
    explicit FatImage(const std::string& path);

    const std::string& path() const { return path_; }
    // What imgmount needs beyond the path: "-t floppy", or "-t hdd -size
    // 512,63,16,CYLINDERS" for a partitioned hard disk.
    std::string mount_options() const;
    // What fsck.vfat -n reports of its file system when that is not clean
    // (empty when it is).
    std::string file_system_faults() const;
    // Deletes every file on it.
    void clear() const;
    // Writes a file under its DOS name (a path in a directory made before:
    // "DOCS/NOTES.TXT") with the date and time given.
    void write(const std::string& name, const std::string& bytes, time_t modified) const;
    // Copies a host folder, with the files in it, into the root under its
    // own name, in one mcopy.
    void write_folder(const std::string& host_folder) const;
    // Sets or clears DOS attributes of an entry with mattrib ("+r", "+h",
    // "+s", "-r").
    void set_attributes(const std::string& name, const std::string& flags) const;
    // Makes a directory ("DOCS", or "DOCS/LETTERS" inside one made before).
    void make_directory(const std::string& name) const;
    // Makes the directories in the order given, with mmd.
    void make_folders(const std::vector<std::string>& paths) const;
    // Every entry of the root, hidden ones too, as mdir names them
    // ("NAME.EXT", "SUB/" for a directory), in directory order.
    std::vector<std::string> entries() const;
    // The free bytes mdir reports.
    uint64_t free_bytes() const;
    // Fills the disk with the file FILLER.BIN until exactly the given bytes
    // (a multiple of the 512-byte cluster) are free.
    void leave_free(uint64_t bytes) const;
    // Every file on it, by its path ("LETTER.TXT", "DOCS/NOTES.TXT").
    std::map<std::string, DiskFile> files() const;
    // Every directory on it, by its path, with its date and time.
    std::map<std::string, time_t> folders() const;

private:
    void extract(const std::string& folder) const;

    harness::TempFolder folder_;
    std::string path_;
    uint32_t partition_start_bytes_ = 0;  // 0 for a diskette, which has no partition table
    std::string image_;                   // as mtools names it: the path, and @@offset of the partition
};

// The fixture of a DOSBox scenario on the diskette: skipped where dosbox or
// mtools is not installed or make dist has not built kz.img.
class DisketteScenario : public Scenario {
protected:
    void SetUp() override;
};

}  // namespace dosbox
