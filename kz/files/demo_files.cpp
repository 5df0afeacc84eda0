#include "kz/files/demo_files.h"

#include "kz/core/heap.h"
#include "kz/files/drives.h"
#include "kz/files/file_blocks.h"
#include "kz/screen/keys.h"
#include "runtime/file_name.h"
#include "runtime/memory.h"

namespace kz {

namespace {

constexpr uint16_t NAME_FIELDS_BYTES = 1 + NAME_FIELD_BYTES + EXT_FIELD_BYTES;  // drive byte, name, extension

// A noted file: the drive byte (1 = A, never the default drive's 0), the
// name and the extension as the control block held them, and what the
// machine told of the file when the tour's writing of it ended.
struct DemoFile {
    uint8_t fields[NAME_FIELDS_BYTES];
    uint8_t written;   // 1 once a writing of it ended whole
    uint32_t version;  // the file's version then (0 where the machine tells none)
};

DemoFile demo_files[DEMO_FILES_KEPT];
uint16_t demo_file_count;

// The block's drive byte, name and extension, with the list's drive for a
// name without one.
void name_fields(const machine::FileControlBlock* block, uint8_t* fields) {
    runtime::mem_copy(fields, block, NAME_FIELDS_BYTES);
    if (fields[0] == 0) fields[0] = static_cast<uint8_t>(drive_name[0] - 'A' + 1);
}

// The version of the file under the noted name, through a block of its
// own; 1 when it opened.
int version_of(const DemoFile& file, uint32_t* version) {
    machine::FileControlBlock* block = new_control_block();
    if (block == nullptr) return 0;
    runtime::mem_copy(block, file.fields, NAME_FIELDS_BYTES);
    int opened = machine::dos_open(block) == 0 ? 1 : 0;
    machine::FileState state{};
    if (opened != 0) {
        if (machine::dos_file_state(block, &state) != 0) state.version = 0;
        machine::dos_close(block);
    }
    release(block);
    *version = state.version;
    return opened;
}

// Whether the file under the noted name is still the one the tour wrote:
// not put there by another program, nor written since.
bool still_the_tours(const DemoFile& file) {
    uint32_t version = 0;
    return file.written != 0 && version_of(file, &version) != 0 && version == file.version;
}

}  // namespace

void note_demo_file(const machine::FileControlBlock* block) {
    if (demo_state.demo_mode == 0 || demo_file_count == DEMO_FILES_KEPT) return;
    if (runtime::names_device(*block)) return;
    DemoFile& file = demo_files[demo_file_count++];
    // A name without a drive is on the drive of the list, which may change
    // before the pass ends.
    name_fields(block, file.fields);
    file.written = 0;
}

void note_demo_file_written(const machine::FileControlBlock* block) {
    uint8_t fields[NAME_FIELDS_BYTES];
    name_fields(block, fields);
    for (uint16_t i = 0; i < demo_file_count; i++) {
        DemoFile& file = demo_files[i];
        if (runtime::mem_compare(file.fields, fields, NAME_FIELDS_BYTES) != 0) continue;
        file.written = static_cast<uint8_t>(version_of(file, &file.version));
    }
}

void remove_demo_files() {
    for (uint16_t i = 0; i < demo_file_count; i++) {
        if (!still_the_tours(demo_files[i])) continue;
        machine::FileControlBlock* block = new_control_block();
        if (block == nullptr) break;
        runtime::mem_copy(block, demo_files[i].fields, NAME_FIELDS_BYTES);
        if (delete_one_file(block) == 0) note_drive_change(static_cast<char>('A' + demo_files[i].fields[0] - 1));
        release(block);
    }
    demo_file_count = 0;
}

}  // namespace kz
