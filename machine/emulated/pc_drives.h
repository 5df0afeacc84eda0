// The emulated PC's drives and files: the host folders mapped to drives A to
// H, what a test arranges on them (quotas, marked attributes, lent files,
// labels, failures), and the state of the file-control-block services.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "machine/emulated/pc_state.h"

namespace emulated {

class EmulatedPc;
struct FileServices;  // machine/emulated/file_services.h

class PcDrives {
public:
    explicit PcDrives(PcState* state);
    ~PcDrives();
    PcDrives(const PcDrives&) = delete;
    PcDrives& operator=(const PcDrives&) = delete;

    // Configuration, before the program starts.
    void map_drive(char letter, const std::string& folder);
    bool drive_exists(uint8_t drive) const;
    const std::string& drive_folder(uint8_t drive) const { return drive_folders_[drive]; }
    void set_default_drive(uint8_t drive) { state_->default_drive = drive; }
    // A drive's current directory, as function 47h gives it ("DOCS\LETTERS");
    // the path is set as function 3Bh would set it from the root, and false
    // is returned (the directory unchanged) where 3Bh would refuse it.
    bool set_current_directory(char letter, const std::string& dos_path);
    std::string current_directory(char letter) const;
    // A file that the drive lends for reading when its folder has none of
    // that name (the installed help file): opening the DOS name (upper case,
    // "NAME.EXT") reaches the host file instead; it is never listed or written.
    void lend_file(uint8_t drive, const std::string& dos_name, const std::string& host_path);
    // The host path lent to the drive under the DOS name, or "" when none is.
    std::string lent_file(uint8_t drive, const std::string& dos_name) const;
    // DOS attributes that a host file cannot carry, for tests: the hidden
    // (02h) and system (04h) bits of a file of the drive's folder.
    void mark_attributes(char letter, const std::string& host_name, uint8_t attributes);
    // The drive's volume label (up to 11 bytes, the name then the extension
    // bytes), which an extended search for attribute 08h finds.
    void set_volume_label(char letter, const std::string& label);
    // A limit on the bytes that the regular files of a drive's folder may
    // hold together, to make its disk full; writes beyond it fail as on a
    // full disk.
    void set_drive_quota(char letter, uint64_t bytes);
    // Function 36h then reports a fixed stand-in for the drive's room
    // (clusters of 65,024 bytes, 4,031 free), as DOSBox does for a mounted
    // host folder, whatever its quota.
    void report_stand_in_space(char letter);
    // The first read of the mapped drive's host file that reaches past
    // `bytes` finds the file cut there, as when another program cuts it
    // while it is copied.
    void cut_file_while_read(char letter, const std::string& host_name, uint64_t bytes);
    // Versions told as the real PC tells them: none (0) from
    // machine::dos_file_state and machine::dos_found_version, so that a
    // file's size, date and time alone tell it, for tests of that rule.
    void tell_no_versions() { tell_versions_ = false; }
    bool tells_versions() const { return tell_versions_; }

    // The drive's next file service raises a critical error (interrupt 24h),
    // which DOS's own handler answers with Abort: the program is ended.
    void fail_drive(char letter);
    // Called by a file service on the drive (0 = A): true when the drive
    // fails (the handler answered Fail); Abort does not return.
    bool drive_fails(uint8_t drive);

    // The state of the file-control-block services.
    FileServices& files() { return *files_; }

private:
    EmulatedPc& whole();  // the PC this is part of

    PcState* state_;
    bool tell_versions_ = true;
    std::array<std::string, 8> drive_folders_;
    std::map<std::pair<uint8_t, std::string>, std::string> lent_files_;
    std::unique_ptr<FileServices> files_;
};

}  // namespace emulated
