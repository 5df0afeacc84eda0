// The emulated PC's drives: host folders, and what tests arrange on them.
#include "machine/emulated/pc.h"

#include "machine/emulated/file_services.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace emulated {

PcDrives::PcDrives(PcState* state) : state_(state), files_(std::make_unique<FileServices>()) {}

PcDrives::~PcDrives() = default;

void PcDrives::fail_drive(char letter) {
    int drive = (letter | 0x20) - 'a';
    if (drive >= 0 && drive <= 7) state_->failing_drives |= static_cast<uint8_t>(1 << drive);
}

bool PcDrives::drive_fails(uint8_t drive) {
    if (drive > 7 || (state_->failing_drives & (1 << drive)) == 0 || state_->run_state != RunState::Running)
        return false;
    Registers regs;
    regs.ax = drive;  // AL: the drive; AH bit 7 clear: a disk error
    regs.di = 0x0002;  // drive not ready
    whole().call_interrupt(0x24, regs);
    if ((regs.ax & 0xFF) == CRITICAL_ABORT) whole().end(RunState::Aborted, 0);
    return true;  // Fail, or a Retry that fails again
}

void PcDrives::map_drive(char letter, const std::string& folder) {
    int drive = (letter | 0x20) - 'a';
    if (drive < 0 || drive > 7) return;
    drive_folders_[drive] = folder;
}

void PcDrives::set_drive_quota(char letter, uint64_t bytes) {
    int drive = (letter | 0x20) - 'a';
    if (drive >= 0 && drive <= 7) files_->quota_bytes[drive] = static_cast<int64_t>(bytes);
}

void PcDrives::report_stand_in_space(char letter) {
    int drive = (letter | 0x20) - 'a';
    if (drive >= 0 && drive <= 7) files_->stand_in_space[drive] = true;
}

void PcDrives::cut_file_while_read(char letter, const std::string& host_name, uint64_t bytes) {
    int drive = (letter | 0x20) - 'a';
    if (drive < 0 || drive > 7) return;
    std::string path = std::filesystem::weakly_canonical(drive_folders_[drive] + "/" + host_name).string();
    files_->cut_while_read[path] = bytes;
}

void PcDrives::mark_attributes(char letter, const std::string& host_name, uint8_t attributes) {
    int drive = (letter | 0x20) - 'a';
    if (drive < 0 || drive > 7) return;
    constexpr uint8_t MARKABLE = machine::ATTRIBUTE_HIDDEN | machine::ATTRIBUTE_SYSTEM;
    files_->marked_attributes[drive_folders_[drive] + "/" + host_name] = attributes & MARKABLE;
}

void PcDrives::set_volume_label(char letter, const std::string& label) {
    int drive = (letter | 0x20) - 'a';
    if (drive < 0 || drive > 7) return;
    DosName name;
    std::memset(name.bytes, ' ', DOS_NAME_BYTES);
    std::memcpy(name.bytes, label.data(), std::min(label.size(), DOS_NAME_BYTES));
    files_->volume_labels[drive] = name;
}

bool PcDrives::drive_exists(uint8_t drive) const {
    return drive < 8 && !drive_folders_[drive].empty();
}

void PcDrives::lend_file(uint8_t drive, const std::string& dos_name, const std::string& host_path) {
    lent_files_[{drive, dos_name}] = host_path;
}

std::string PcDrives::lent_file(uint8_t drive, const std::string& dos_name) const {
    auto found = lent_files_.find({drive, dos_name});
    return found == lent_files_.end() ? std::string() : found->second;
}

}  // namespace emulated
