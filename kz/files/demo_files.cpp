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
// name and the extension as the control block held them.
struct DemoFile {
    uint8_t fields[NAME_FIELDS_BYTES];
};

DemoFile demo_files[DEMO_FILES_KEPT];
uint16_t demo_file_count;

}  // namespace

void note_demo_file(const machine::FileControlBlock* block) {
    if (demo_state.demo_mode == 0 || demo_file_count == DEMO_FILES_KEPT) return;
    if (runtime::names_device(*block)) return;
    DemoFile& file = demo_files[demo_file_count++];
    runtime::mem_copy(file.fields, block, NAME_FIELDS_BYTES);
    // A name without a drive is on the drive of the list, which may change
    // before the pass ends.
    if (file.fields[0] == 0) file.fields[0] = static_cast<uint8_t>(drive_name[0] - 'A' + 1);
}

void remove_demo_files() {
    for (uint16_t i = 0; i < demo_file_count; i++) {
        machine::FileControlBlock* block = new_control_block();
        if (block == nullptr) break;
        runtime::mem_copy(block, demo_files[i].fields, NAME_FIELDS_BYTES);
        if (delete_one_file(block) == 0) note_drive_change(static_cast<char>('A' + demo_files[i].fields[0] - 1));
        release(block);
    }
    demo_file_count = 0;
}

}  // namespace kz
