#include "kz/browser/file_ops.h"

#include "kz/browser/dir_table.h"
#include "kz/core/heap.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "runtime/memory.h"

namespace kz {

using machine::FileControlBlock;

namespace {

constexpr uint16_t DRIVE_ECHO_BLANKS = 45;

// The copy prompt with the letter of the drive written to, left on the
// command row while that drive's tables are read again.
void echo_destination_drive(const char* destination, const char* prompt) {
    if (destination[0] == '\0' || destination[1] != ':') return;
    set_cursor(COMMAND_ROW, 0);
    write_string(prompt, ATTR_NORMAL);
    write_chars(destination, 1, ATTR_BRIGHT);
    fill_chars(' ', DRIVE_ECHO_BLANKS, ATTR_NORMAL);
}

// Whether the source block is open: from copy_allowed on, until the copy
// or a refusal closes it.
bool source_open = false;

// Once the destination question is answered, the source is opened again by
// its name, or the message that refuses the copy: a source that another
// program took away or made unreadable while the question waited would
// leave a replaced destination empty, and one written since is read as it
// is now.
const char* source_reopened(FileControlBlock* source) {
    machine::dos_close(source);
    source_open = machine::dos_open(source) == 0;
    return source_open ? nullptr : SOURCE_UNOPENED_MESSAGE;
}

// A source held open from another folder stays readable whatever happens
// to its name.
const char* source_held(FileControlBlock*) { return nullptr; }

// Copies through the buffer that open_destination took and reports a failed
// write or read; a destination not written whole is undone
// (finish_destination).
Copied copy_to_destination(FileControlBlock* source, FileControlBlock* destination, const char* menu_line,
                           bool held) {
    CopyBuffer buffer{};
    WriteTarget target{};
    SourceCheck check{source, held ? source_held : source_reopened, held};
    // A group's walk stands below the copy on the stack: its buffer leaves
    // the room that walk takes too.
    uint16_t slack = copy_progress != nullptr ? COPY_SLACK + GROUP_SLACK : COPY_SLACK;
    if (!open_destination(destination, source->file_size, menu_line, slack, &buffer, check, &target)) {
        if (source_open) machine::dos_close(source);
        return Copied::NOTHING;
    }
    CopyResult result = copy_blocks(buffer.size, buffer.bytes, source, destination, target.appending);
    const char* failure = finish_destination(destination, target, result);
    if (failure != nullptr) show_message(failure, menu_line);
    release(buffer.bytes);
    return failure != nullptr ? Copied::FAILED : Copied::WHOLE;
}

// Whether the copy may go ahead: the two names are different files and the
// source opens and fits DOS's sizes, so that no destination is touched for a
// copy that cannot happen or cannot be whole. The source is left open for
// the copy, which reads the file this open found: no lookup of its name
// comes between this look and the reads but the one after a question.
bool copy_allowed(FileControlBlock* source, FileControlBlock* destination, const char* menu_line, bool held) {
    const char* refusal = nullptr;
    if (!held && same_file(source, destination)) {
        refusal = SAME_FILE_MESSAGE;
    } else if (!held && machine::dos_open(source) != 0) {
        refusal = SOURCE_UNOPENED_MESSAGE;
    } else {
        // A listed file named as a device cannot be read: DOS reads the
        // device (nothing, or the keyboard for ever).
        if (runtime::opened_device(*source)) {
            refusal = SOURCE_UNOPENED_MESSAGE;
        } else if (source->file_size == SIZE_SATURATED) {
            refusal = TOO_LARGE_MESSAGE;
        }
        // An open left behind would hold one of DOS's file entries for the
        // rest of the run.
        source_open = refusal == nullptr;
        if (!source_open) machine::dos_close(source);
    }
    if (refusal != nullptr) show_message(refusal, menu_line);
    return refusal == nullptr;
}

}  // namespace

FileControlBlock* make_entry_block(const DirEntry& entry) {
    for (uint16_t i = 0; i < NAME_FIELD_BYTES + EXT_FIELD_BYTES; i++) {
        uint8_t c = static_cast<uint8_t>(i < NAME_FIELD_BYTES ? entry.name[i] : entry.ext[i - NAME_FIELD_BYTES]);
        if (c != ' ' && !runtime::name_character(c)) return nullptr;
    }
    FileControlBlock* block = new_control_block();
    if (block == nullptr) return nullptr;
    block->drive = static_cast<uint8_t>(drive_name[0] - 'A' + 1);
    runtime::mem_copy(block->name, entry.name, NAME_FIELD_BYTES);
    runtime::mem_copy(block->ext, entry.ext, EXT_FIELD_BYTES);
    return block;
}

Copied copy_file(FileControlBlock* source, const char* destination, const char* menu_line, const char* prompt,
                 bool held) {
    FileControlBlock* destination_block = make_typed_block(destination, runtime::NameUse::ONE_FILE, menu_line);
    if (destination_block == nullptr) {
        if (held) machine::dos_close(source);
        return Copied::NOTHING;
    }
    if (!copy_allowed(source, destination_block, menu_line, held)) {
        release(destination_block);
        return Copied::NOTHING;
    }
    Copied opened = copy_to_destination(source, destination_block, menu_line, held);
    echo_destination_drive(destination, prompt);
    release(destination_block);
    return opened;
}

}  // namespace kz
