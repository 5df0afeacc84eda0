// Marking runs on the line at the top of the window; the put copies the
// block's bytes as they are stored, from the start of its first line to the
// end of its last, found through the line index, and never through the line
// buffer, so that the destination holds exactly what the viewed file holds.
#include "kz/viewer/block.h"

#include "kz/core/drives.h"
#include "kz/core/heap.h"
#include "kz/files/destination.h"
#include "kz/files/typed_destination.h"
#include "kz/screen/key_codes.h"
#include "kz/screen/prompts.h"
#include "kz/viewer/line_index.h"
#include "kz/viewer/view_render.h"
#include "runtime/file_handle.h"
#include "runtime/file_name.h"
#include "runtime/memory.h"
#include "runtime/text.h"

namespace kz {

using machine::FileControlBlock;

uint32_t block_first = NO_LINE;
uint32_t block_last = NO_LINE;
uint16_t mark_presses = 1;

namespace {

constexpr uint16_t NAME_FIELDS_BYTES = 1 + NAME_FIELD_BYTES + EXT_FIELD_BYTES;  // the drive byte, name and extension
constexpr uint16_t PUT_NAME_CHARACTERS = 54;  // a path to a folder; the prompt and it fit the row
// The put's copy buffer takes all free memory but this.
constexpr uint16_t PUT_SLACK = 1024;
const char NO_BLOCK[] = "No Block Selected";
const char NO_PRINTING[] = "Printing not supported in this module ";
const char TO_DEVICE[] = "Cannot Put a Block to a Device";

// What a device name takes: the printer is not a target in this program;
// the console and NUL take the block and keep nothing; another device (AUX,
// COM1 to COM4, CLOCK$) is never sent a block.
enum class Target : uint8_t { FILE, PRINTER, NOTHING, DEVICE };

struct DeviceTarget {
    char name[9];  // as it stands in a name field, blank-padded
    Target target;
};

const DeviceTarget DEVICE_TARGETS[] = {
    {"PRN     ", Target::PRINTER}, {"LPT1    ", Target::PRINTER}, {"LPT2    ", Target::PRINTER},
    {"LPT3    ", Target::PRINTER}, {"CON     ", Target::NOTHING}, {"NUL     ", Target::NOTHING},
};

// DOS takes a device's name on any drive and with any extension.
Target target_of(const FileControlBlock& block) {
    if (!runtime::names_device(block)) return Target::FILE;
    for (const DeviceTarget& d : DEVICE_TARGETS) {
        if (runtime::mem_compare(block.name, d.name, sizeof block.name) == 0) return d.target;
    }
    return Target::DEVICE;
}

// Says why a device is no destination: true when the block is a file's.
bool file_destination(const FileControlBlock& block) {
    switch (target_of(block)) {
        case Target::PRINTER:
            show_message(NO_PRINTING, VIEWER_KEYS_LINE);
            return false;
        case Target::DEVICE:
            show_message(TO_DEVICE, VIEWER_KEYS_LINE);
            return false;
        case Target::NOTHING:
            return false;
        case Target::FILE:
            break;
    }
    return true;
}

// The block's last line cut to the lines the text has: a block marked on
// the window's rows past the end keeps only what exists. NO_LINE when the
// file has no line.
uint32_t existing_last() {
    if (block_last == NO_LINE || reach_line(block_last)) return block_last;
    return counted_lines() - 1;
}

char destination_drive(const char* entry) {
    return entry[0] != '\0' && entry[1] == ':' ? entry[0] : drive_name[0];
}

// The viewed file's name without its drive: "D:NAME.EXT" gives NAME.EXT.
const char* own_name(const char* file_name) { return file_name[0] != '\0' && file_name[1] == ':' ? file_name + 2 : file_name; }

// Byte positions of the start of line first and of the end of line last
// (after its line feed, or the end of the text).
void block_range(uint32_t first, uint32_t last, uint32_t* start, uint32_t* end) {
    ViewPosition& view = *view_window->view;
    reach_line(last);
    *start = line_start(view, first);
    *end = line_start(view, last + 1);
}

// Writes the records in the buffer at the destination's random record:
// true when all were written.
bool write_records(FileControlBlock* destination, uint16_t count) {
    uint16_t written = count;
    return machine::dos_random_block_write(destination, &written) == 0 && written == count;
}

// Copies length bytes of the viewed file from start, read through the
// viewer's own open file, to the destination's position through the buffer,
// then one 1Ah; an appended file ends there. The destination is closed in
// every case. DONE, WRITE_FAILED or READ_FAILED.
CopyResult copy_range(uint8_t* buffer, uint16_t size, FileControlBlock* destination, uint32_t start,
                      uint32_t length, bool appending) {
    CopyResult result = CopyResult::DONE;
    destination->record_size = 1;
    while (result == CopyResult::DONE && length > 0) {
        uint16_t piece = length < size ? static_cast<uint16_t>(length) : size;
        uint16_t count = runtime::file_read_at(viewed_file.handle, start, buffer, piece);
        machine::dos_set_transfer_area(buffer);
        if (count != 0 && !write_records(destination, count)) {
            result = CopyResult::WRITE_FAILED;
        } else if (count != piece) {
            result = CopyResult::READ_FAILED;  // the file is shorter than when it was opened
        }
        start += count;
        length -= count;
    }
    if (result == CopyResult::DONE) {
        buffer[0] = END_OF_TEXT;
        machine::dos_set_transfer_area(buffer);
        if (!write_records(destination, 1)) result = CopyResult::WRITE_FAILED;
    }
    // A write of no records sets the size: no old byte stays after the mark.
    if (result == CopyResult::DONE && appending) write_records(destination, 0);
    machine::dos_close(destination);
    return result;
}

// The viewed file as it was opened, or the message that refuses the put.
const char* viewed_file_changed(FileControlBlock*) {
    return runtime::file_unchanged(viewed_file.handle) ? nullptr : VIEWED_FILE_CHANGED;
}

// A viewed file held open from another folder is looked at before that
// folder becomes current: DOS tells its state only by its name there.
const char* held_file_checked(FileControlBlock*) { return nullptr; }

// put_block once both names are control blocks. The bytes come from the
// file the viewer opened and indexed, through its own open file, never from
// a file opened again by its name; and only while that file is as it was
// opened, since the marked lines are found through its index: a file that
// another program changed since is refused before the destination is asked
// about, and again after the question, before it is created or cut. A
// held source is open from another folder of the destination's drive: only
// the machine's state of the two open files tells whether they are one,
// and the caller looked at the viewed file before.
bool put_between(FileControlBlock* source, FileControlBlock* destination, uint32_t first, uint32_t last,
                 bool held) {
    if (!held && same_file(source, destination)) {
        show_message(SAME_FILE_MESSAGE, VIEWER_KEYS_LINE);
        return false;
    }
    if (!held && viewed_file_changed(source) != nullptr) {
        show_message(VIEWED_FILE_CHANGED, VIEWER_KEYS_LINE);
        return false;
    }
    uint32_t start = 0;
    uint32_t end = 0;
    block_range(first, last, &start, &end);
    uint32_t put_bytes = end - start + 1;  // and the 1Ah after the lines
    // The buffer is taken, and the disk's room checked, before the
    // destination is created, cut or searched for its end. Both files are
    // looked at again once the question is answered, since another program
    // may have changed them while the question waited.
    CopyBuffer buffer{};
    WriteTarget target{};
    if (!open_destination(destination, put_bytes, VIEWER_KEYS_LINE, PUT_SLACK, &buffer,
                          {source, held ? held_file_checked : viewed_file_changed, held}, &target)) {
        return false;
    }
    CopyResult result = copy_range(buffer.bytes, buffer.size, destination, start, end - start, target.appending);
    if (const char* failure = finish_destination(destination, target, result)) show_message(failure, VIEWER_KEYS_LINE);
    release(buffer.bytes);
    return true;
}

// put_block with the source's block made: the destination named and put.
bool put_from(FileControlBlock* source, const char* destination_name, uint32_t first, uint32_t last, bool held) {
    FileControlBlock* destination = make_typed_block(destination_name, runtime::NameUse::ONE_FILE, VIEWER_KEYS_LINE);
    if (destination == nullptr) return false;
    bool result = file_destination(*destination) && put_between(source, destination, first, last, held);
    release(destination);
    return result;
}

// The viewed file as a fresh control block: the entry's own name bytes
// (the name text of an entry can name another file than its bytes do: a
// blank inside, "A B", gives "A"), or its name without an entry.
FileControlBlock* viewed_source(const char* source_name, const FileControlBlock* source_block) {
    if (source_block == nullptr) return make_control_block(source_name);
    FileControlBlock* copy = new_control_block();
    if (copy != nullptr) runtime::mem_copy(copy, source_block, NAME_FIELDS_BYTES);
    return copy;
}

}  // namespace

void reset_block_marks() {
    block_first = NO_LINE;
    block_last = NO_LINE;
    mark_presses = 1;
}

void mark_block() {
    uint32_t top = view_window->view->top_line;
    mark_presses++;
    if (mark_presses % 2 == 0) {
        block_first = top;
        block_last = top;
        redraw_view();
        return;
    }
    block_last = top;
    if (block_first <= block_last) {
        // Row 0 is drawn again over itself, now bright; then the view goes
        // back to the first line, and the rows coming in are bright too.
        int16_t kept = eof_rows;
        draw_view_rows(0, 0);
        eof_rows = kept;
        goto_line(block_first);
        return;
    }
    block_last = block_first;
    block_first = top;
    redraw_view();
}

void put_command() {
    uint32_t last = existing_last();
    if (block_first == NO_LINE || last == NO_LINE || block_first > last) {
        show_message(NO_BLOCK, VIEWER_KEYS_LINE);
        return;
    }
    char entry[PUT_NAME_CHARACTERS + 1];
    if (!prompt_line("Put Block to File : ", entry, PUT_NAME_CHARACTERS, true, SCAN_F5)) return;
    if (runtime::text_compare(entry, "PRN:") == 0) {
        show_message(NO_PRINTING, VIEWER_KEYS_LINE);
        return;
    }
    if (runtime::text_compare(entry, "CON:") == 0) return;
    // The folder of the destination drive's table, which the browser made
    // its directory, may have been taken away or replaced since.
    if (!drive_folder_expected(destination_drive(entry))) {
        show_message(FOLDER_GONE, VIEWER_KEYS_LINE);
        return;
    }
    DestinationPath place;
    if (!typed_destination(entry, drive_name[0], VIEWER_KEYS_LINE, &place)) return;
    char target[DESTINATION_FILE_TEXT_BYTES], before[FOLDER_BYTES];
    destination_file_text(place, entry, own_name(viewed_file.file_name), target);
    // Another folder of the viewed file's drive becomes its current
    // directory for the destination's name; the source is opened before,
    // in its own, as Copy opens it.
    bool held = other_folder_of(place, drive_name[0]);
    FileControlBlock* source = viewed_source(viewed_file.file_name, viewed_file.file_block);
    if (source == nullptr) return;
    bool opened = held && machine::dos_open(source) == 0;
    const char* refusal = held && !opened ? SOURCE_UNOPENED_MESSAGE : held ? viewed_file_changed(source) : nullptr;
    if (refusal != nullptr) {
        show_message(refusal, VIEWER_KEYS_LINE);
    } else if (enter_destination(place, drive_name[0], before, VIEWER_KEYS_LINE, held)) {
        if (put_from(source, target, block_first, last, held)) note_drive_change(place.drive);
        leave_destination(place, before);
    }
    if (opened) machine::dos_close(source);
    release(source);
}

bool put_block(const char* source_name, const FileControlBlock* source_block, const char* destination_name,
               uint32_t first, uint32_t last) {
    FileControlBlock* source = viewed_source(source_name, source_block);
    if (source == nullptr) return false;
    bool result = put_from(source, destination_name, first, last, false);
    release(source);
    return result;
}

}  // namespace kz
