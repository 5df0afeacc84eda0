#include "kz/files/demo_files.h"

#include "kz/core/drives.h"
#include "kz/core/heap.h"
#include "kz/files/file_blocks.h"
#include "kz/files/name_facts.h"
#include "kz/screen/demo.h"
#include "kz/screen/keys.h"
#include "runtime/file_name.h"
#include "runtime/memory.h"

namespace kz {

namespace {

constexpr uint16_t NAME_FIELDS_BYTES = 1 + NAME_FIELD_BYTES + EXT_FIELD_BYTES;  // drive byte, name, extension

// A noted file: the drive byte (1 = A, never the default drive's 0), the
// name and the extension as the control block held them, and its directory
// entry when the tour's writing of it ended.
struct DemoFile {
    uint8_t fields[NAME_FIELDS_BYTES];
    bool written;              // once a writing of it ended whole; false again once the tour deleted it
    machine::FileState state;  // size, date, time and version (0 where the machine tells none)
};

DemoFile demo_files[DEMO_FILES_KEPT];
uint16_t demo_file_count;

// The block's drive byte, name and extension, with the list's drive for a
// name without one.
void name_fields(const machine::FileControlBlock* block, uint8_t* fields) {
    runtime::mem_copy(fields, block, NAME_FIELDS_BYTES);
    if (fields[0] == 0) fields[0] = static_cast<uint8_t>(drive_name[0] - 'A' + 1);
}

bool same_name(const DemoFile& file, const uint8_t* fields) {
    return runtime::mem_compare(file.fields, fields, NAME_FIELDS_BYTES) == 0;
}

}  // namespace

void note_demo_file(const machine::FileControlBlock* block) {
    if (!demo_state.demo_mode || demo_file_count == DEMO_FILES_KEPT) return;
    if (runtime::names_device(*block)) return;
    DemoFile& file = demo_files[demo_file_count++];
    // A name without a drive is on the drive of the list, which may change
    // before the pass ends.
    name_fields(block, file.fields);
    file.written = false;
}

void note_demo_file_written(const machine::FileControlBlock* block) {
    uint8_t fields[NAME_FIELDS_BYTES];
    name_fields(block, fields);
    bool looked = false;
    NameFacts facts{};
    for (uint16_t i = 0; i < demo_file_count; i++) {
        DemoFile& file = demo_files[i];
        if (!same_name(file, fields)) continue;
        // The entry is looked at only for a noted name: a copy outside the
        // tour costs no search more.
        if (!looked) facts = name_facts(block);
        looked = true;
        file.written = facts.present && facts.spelt_as_asked;
        file.state = {facts.size_bytes, facts.date, facts.time, facts.version};
    }
}

FileChange delete_demo_file(machine::FileControlBlock* block) {
    uint8_t fields[NAME_FIELDS_BYTES];
    name_fields(block, fields);
    FileChange result = FileChange::REFUSED;
    for (uint16_t i = 0; i < demo_file_count; i++) {
        DemoFile& file = demo_files[i];
        if (!same_name(file, fields)) continue;
        if (result != FileChange::DONE && file.written) result = delete_one_file(block, &file.state);
        // A file that another program puts under the name later is no
        // longer the tour's, whatever its entry holds.
        if (result == FileChange::DONE) file.written = false;
    }
    return result;
}

void remove_demo_files() {
    for (uint16_t i = 0; i < demo_file_count; i++) {
        if (!demo_files[i].written) continue;
        machine::FileControlBlock* block = new_control_block();
        if (block == nullptr) break;
        runtime::mem_copy(block, demo_files[i].fields, NAME_FIELDS_BYTES);
        if (delete_demo_file(block) == FileChange::DONE)
            note_drive_change(static_cast<char>('A' + demo_files[i].fields[0] - 1));
        release(block);
    }
    demo_file_count = 0;
}

}  // namespace kz
