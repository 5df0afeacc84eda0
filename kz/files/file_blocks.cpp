#include "kz/files/file_blocks.h"

#include "kz/core/heap.h"
#include "kz/files/name_facts.h"
#include "kz/screen/prompts.h"
#include "runtime/memory.h"

namespace kz {

using machine::FileControlBlock;

namespace {

constexpr uint16_t CONTROL_BLOCK_BYTES = sizeof(FileControlBlock);
// The rename layout: the new drive byte, name and extension stand from byte
// 16 of the old name's block.
constexpr uint16_t RENAME_NEW_NAME_OFFSET = 16;
constexpr uint16_t RENAME_NEW_NAME_BYTES = 16;

uint8_t* bytes_of(FileControlBlock* block) { return reinterpret_cast<uint8_t*>(block); }

// Whether the one file the block names may be renamed or deleted
// (file_fault): the last look before DOS acts, so that another program has
// the least time to put another file under the name.
FileChange check_changeable(const FileControlBlock* block, const machine::FileState* listed) {
    FileFault fault = file_fault(block, listed, true);
    return fault == FileFault::NONE      ? FileChange::DONE
           : fault == FileFault::CHANGED ? FileChange::CHANGED
                                         : FileChange::REFUSED;
}

// Whether no entry of any kind (a hidden file, a directory, the label) has
// the name: the only names a rename may give.
bool name_free(const FileControlBlock* block) { return !name_facts(block).present; }

}  // namespace

const char* name_fault_message(runtime::NameFault fault) {
    switch (fault) {
        case runtime::NameFault::BAD_DRIVE:
            return INCORRECT_DRIVE;
        case runtime::NameFault::WILDCARD:
            return "Wildcards are not Allowed Here";
        case runtime::NameFault::EMPTY_NAME:
            return "Filename Has No Name Before the Extension";
        default:
            return "Invalid Character in Filename";
    }
}

FileControlBlock* new_control_block() {
    return static_cast<FileControlBlock*>(allocate_zeroed(1, CONTROL_BLOCK_BYTES));
}

FileControlBlock* make_control_block(const char* text) {
    FileControlBlock* block = new_control_block();
    if (block == nullptr) return nullptr;
    if (runtime::control_block_from_name(text, block, runtime::NameUse::TEMPLATE) != runtime::NameFault::NONE) {
        release(block);
        return nullptr;
    }
    return block;
}

FileControlBlock* make_typed_block(const char* text, runtime::NameUse use, const char* menu_line) {
    FileControlBlock* block = new_control_block();
    if (block == nullptr) {
        show_message(OUT_OF_MEMORY, menu_line);
        return nullptr;
    }
    runtime::NameFault fault = runtime::control_block_from_name(text, block, use);
    if (fault == runtime::NameFault::NONE) return block;
    release(block);
    show_message(name_fault_message(fault), menu_line);
    return nullptr;
}

FileChange rename_file(FileControlBlock* old_block, const FileControlBlock* new_block,
                       const machine::FileState* listed, char* applied_name) {
    if (runtime::has_wildcard(*old_block) || runtime::names_device(*new_block)) return FileChange::REFUSED;
    // The old name names one file (it holds no "?"), so its characters are
    // the ones that DOS keeps where the new name has a "?".
    FileControlBlock applied{};
    applied.drive = old_block->drive;
    const uint8_t* typed = reinterpret_cast<const uint8_t*>(new_block) + 1;
    const uint8_t* kept = bytes_of(old_block) + 1;
    uint8_t* fields = bytes_of(&applied) + 1;
    for (uint16_t i = 0; i < NAME_FIELD_BYTES + EXT_FIELD_BYTES; i++) {
        fields[i] = typed[i] == '?' ? kept[i] : typed[i];
    }
    if (!name_free(&applied)) return FileChange::REFUSED;
    runtime::mem_copy(bytes_of(old_block) + RENAME_NEW_NAME_OFFSET, new_block, RENAME_NEW_NAME_BYTES);
    if (FileChange checked = check_changeable(old_block, listed); checked != FileChange::DONE) return checked;
    if (machine::dos_rename(old_block) != 0) return FileChange::REFUSED;
    if (applied_name != nullptr) runtime::mem_copy(applied_name, fields, NAME_FIELD_BYTES + EXT_FIELD_BYTES);
    return FileChange::DONE;
}

bool delete_file(const char* pattern) {
    FileControlBlock* block = make_control_block(pattern);
    if (block == nullptr) return false;
    bool deleted = machine::dos_delete(block) == 0;
    release(block);
    return deleted;
}

FileChange delete_one_file(FileControlBlock* block, const machine::FileState* listed) {
    if (runtime::has_wildcard(*block)) return FileChange::REFUSED;
    if (FileChange checked = check_changeable(block, listed); checked != FileChange::DONE) return checked;
    return machine::dos_delete(block) == 0 ? FileChange::DONE : FileChange::REFUSED;
}

}  // namespace kz
