#include "kz/files/destination.h"

#include "kz/core/heap.h"
#include "kz/files/drives.h"
#include "kz/help/help.h"
#include "kz/screen/keys.h"
#include "kz/screen/layers.h"
#include "kz/screen/lines.h"
#include "kz/screen/screen.h"
#include "runtime/memory.h"

namespace kz {

const char SAME_FILE_MESSAGE[] = "Cannot Copy a File to Itself";
const char WRITE_FAILED_MESSAGE[] = "Error in Writing File";
const char READ_FAILED_MESSAGE[] = "Error in Reading File";
const char SOURCE_UNOPENED_MESSAGE[] = "Could not Open Source File";
const char TOO_LARGE_MESSAGE[] = "File Too Large to Copy Whole";

using machine::FileControlBlock;

namespace {

constexpr uint16_t CONTROL_BLOCK_BYTES = sizeof(FileControlBlock);
constexpr uint8_t F5_SCAN_CODE = 0x3F;
// Create starts from a block cleared after the name: nothing of an earlier
// open (size, date, position) may carry over.
constexpr uint16_t CREATE_CLEARED_FROM = 12;
constexpr uint16_t NAME_FIELDS_BYTES = 1 + NAME_FIELD_BYTES + EXT_FIELD_BYTES;  // the drive byte, name and extension

const char DESTINATION_QUESTION[] = "Destination File Exists : A%ppend, %R%eplace, %H%elp, %Q%uit []% ";
const char INVALID_CHOICE_MESSAGE[] = "Invalid Command Character Entered";
const char CREATE_FAILED_MESSAGE[] = "Could not Create File";
const char DESTINATION_UNOPENED_MESSAGE[] = "Could not Open Destination File";
const char NO_ROOM_MESSAGE[] = "Not Enough Memory to Copy File";

uint8_t* bytes_of(FileControlBlock* block) { return reinterpret_cast<uint8_t*>(block); }

// The drive a block names: a drive byte of 0 stands for the drive of the
// list, which is the DOS default drive while the list is shown.
uint8_t drive_of(const FileControlBlock* block) {
    return block->drive != 0 ? block->drive : static_cast<uint8_t>(drive_name[0] - 'A' + 1);
}

// Index of the first end-of-text mark in the bytes, or the count without one.
uint16_t text_length(const uint8_t* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; i++) {
        if (bytes[i] == END_OF_TEXT) return i;
    }
    return count;
}

// Whether the drive's directory holds the name: what the destination
// question is about. A file that the machine only lends for reading (the
// help file of kz in the terminal) opens but is not there. Without room for
// the search, whether the name opens stands in for it.
bool in_directory(FileControlBlock* block) {
    struct Search {
        FileControlBlock block;
        machine::SearchRecord record;
    };
    auto* search = static_cast<Search*>(allocate_raw(sizeof(Search)));
    if (search == nullptr) return machine::dos_open(block) == 0;
    runtime::mem_fill(search, 0, sizeof(Search));
    runtime::mem_copy(&search->block, block, NAME_FIELDS_BYTES);
    machine::dos_set_transfer_area(&search->record);
    bool found = machine::dos_search_first(&search->block) == 0;
    release(search);
    return found;
}

enum class Choice : uint8_t { APPEND, REPLACE, QUIT };

// The destination question on the command row; H shows the help topic and
// asks again, a key without a meaning gets a message and asks again.
Choice ask_about_existing(const char* menu_line) {
    draw_question(const_cast<char*>(DESTINATION_QUESTION));
    ScreenLayer layer(draw_question, const_cast<char*>(DESTINATION_QUESTION));
    for (;;) {
        uint8_t key = to_upper(get_key());
        switch (key) {
            case 'A':
                write_chars("A", 1, ATTR_BRIGHT);
                return Choice::APPEND;
            case 'R':
                write_chars("R", 1, ATTR_BRIGHT);
                return Choice::REPLACE;
            case 'H':
                show_help(DESTINATION_HELP_TOPIC, menu_line);
                continue;
            case 'Q':
                return Choice::QUIT;
            case 0:
                if (get_key() == F5_SCAN_CODE) return Choice::QUIT;
                break;
            default:
                break;
        }
        show_message(INVALID_CHOICE_MESSAGE, menu_line);
    }
}

// Creates the destination (an existing file is cut to nothing) for writing
// from its start.
int create_destination(FileControlBlock* block, const char* menu_line, int16_t* appending) {
    runtime::mem_fill(bytes_of(block) + CREATE_CLEARED_FROM, 0,
                      static_cast<uint16_t>(CONTROL_BLOCK_BYTES - CREATE_CLEARED_FROM));
    if (machine::dos_create(block) != 0) {
        show_message(CREATE_FAILED_MESSAGE, menu_line);
        return 0;
    }
    block->record_size = 1;
    *appending = 0;
    return 1;
}

bool take_buffer(uint16_t slack, CopyBuffer* buffer, const char* menu_line) {
    buffer->bytes = static_cast<uint8_t*>(allocate_buffer(slack, COPY_RECORD_BYTES, &buffer->size));
    if (buffer->bytes != nullptr) return true;
    show_message(NO_ROOM_MESSAGE, menu_line);
    return false;
}

}  // namespace

bool same_file(const FileControlBlock* a, const FileControlBlock* b) {
    bool spelled_alike = drive_of(a) == drive_of(b) && runtime::mem_compare(a->name, b->name, sizeof a->name) == 0 &&
                         runtime::mem_compare(a->ext, b->ext, sizeof a->ext) == 0;
    return spelled_alike || machine::dos_same_file(a, b);
}

int open_destination(FileControlBlock* block, const char* menu_line, int16_t* appending, uint16_t slack,
                     CopyBuffer* buffer, const SourceCheck& source) {
    if (runtime::has_wildcard(*block)) {
        show_message(CREATE_FAILED_MESSAGE, menu_line);
        return 0;
    }
    Choice choice = Choice::REPLACE;
    if (in_directory(block)) {
        // A file that is there but does not open is neither asked about nor
        // cut to nothing.
        if (machine::dos_open(block) != 0) {
            show_message(DESTINATION_UNOPENED_MESSAGE, menu_line);
            return 0;
        }
        if (!runtime::opened_device(*block)) choice = ask_about_existing(menu_line);
    }
    if (choice == Choice::QUIT) return 0;
    const char* refusal = same_file(source.source, block) ? SAME_FILE_MESSAGE : source.refusal(source.source);
    if (refusal != nullptr) {
        show_message(refusal, menu_line);
        return 0;
    }
    // Opened again for its size now: another program may have written it
    // while the question waited (a log), and an append from the size it had
    // then would write over what that program added.
    if (choice == Choice::APPEND && machine::dos_open(block) != 0) {
        show_message(DESTINATION_UNOPENED_MESSAGE, menu_line);
        return 0;
    }
    if (choice == Choice::APPEND && block->file_size == SIZE_SATURATED) {
        show_message(TOO_LARGE_MESSAGE, menu_line);
        return 0;
    }
    if (!take_buffer(slack, buffer, menu_line)) return 0;
    if (choice == Choice::APPEND) {
        find_text_end(buffer->bytes, block, buffer->size);
        *appending = 1;
        return 1;
    }
    if (create_destination(block, menu_line, appending) != 0) return 1;
    release(buffer->bytes);
    buffer->bytes = nullptr;
    return 0;
}

// Only the last record of 128 bytes is searched, piece by piece through
// whatever buffer the memory gave: programs that wrote whole records padded
// the last one with 1Ah, and a 1Ah before it is the file's data. So the
// position depends on the file alone, never on the memory free.
void find_text_end(uint8_t* buffer, FileControlBlock* destination, uint16_t size) {
    machine::dos_set_transfer_area(buffer);
    destination->record_size = 1;
    uint32_t end = destination->file_size;
    uint32_t position = end > TEXT_END_RECORD_BYTES ? end - TEXT_END_RECORD_BYTES : 0;
    while (position < end) {
        uint32_t left = end - position;
        uint16_t count = left < size ? static_cast<uint16_t>(left) : size;
        destination->random_record = position;
        machine::dos_random_block_read(destination, &count);
        if (count == 0) break;  // the file is shorter than it opened: its end is where the reads end
        uint16_t text = text_length(buffer, count);
        position += text;
        if (text < count) break;
    }
    destination->random_record = position;
}

int copy_blocks(uint16_t size, uint8_t* buffer, FileControlBlock* source, FileControlBlock* destination,
                int16_t appending) {
    machine::dos_set_transfer_area(buffer);
    int result = machine::dos_open(source) == 0 ? COPY_DONE : COPY_READ_FAILED;
    source->random_record = 0;
    source->record_size = 1;
    destination->record_size = 1;
    while (result == COPY_DONE) {
        uint16_t count = size;
        uint8_t read = machine::dos_random_block_read(source, &count);
        uint16_t written = count;
        if (count != 0 && (machine::dos_random_block_write(destination, &written) != 0 || written != count)) {
            result = COPY_WRITE_FAILED;
        } else if (read != 0 || count == 0) {
            break;
        }
    }
    // A source that ends before the size it opened with was not read whole.
    if (result == COPY_DONE && source->random_record < source->file_size) result = COPY_READ_FAILED;
    if (result == COPY_DONE && appending == 0) {
        destination->date = source->date;
        destination->time = source->time;
    }
    // An appended file ends where the appended bytes end: a write of no
    // records sets its size, so that no old byte after the mark is left.
    uint16_t none = 0;
    if (result == COPY_DONE && appending != 0) machine::dos_random_block_write(destination, &none);
    machine::dos_close(destination);
    return result;
}

}  // namespace kz
