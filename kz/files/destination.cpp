#include "kz/files/destination.h"

#include "kz/core/heap.h"
#include "kz/files/demo_files.h"
#include "kz/files/drives.h"
#include "kz/files/name_facts.h"
#include "kz/help/help.h"
#include "kz/screen/key_codes.h"
#include "kz/screen/demo.h"
#include "kz/screen/keys.h"
#include "kz/screen/layers.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "runtime/memory.h"

namespace kz {

const char SAME_FILE_MESSAGE[] = "Cannot Copy a File to Itself";
const char WRITE_FAILED_MESSAGE[] = "Error in Writing File";
const char READ_FAILED_MESSAGE[] = "Error in Reading File";
const char SOURCE_UNOPENED_MESSAGE[] = "Could not Open Source File";
const char TOO_LARGE_MESSAGE[] = "File Too Large to Copy Whole";
const char STOPPED_MESSAGE[] = "Copy Stopped - the File was not Written";
const char DESTINATION_CHANGED_MESSAGE[] = "Destination Changed Since it was Asked About - Not Replaced";

using machine::FileControlBlock;

GroupQuestion group_question = GroupQuestion::NONE;
bool (*copy_progress)(uint32_t done_bytes, uint32_t total_bytes) = nullptr;
Declined destination_declined = Declined::NO;

namespace {

constexpr uint16_t CONTROL_BLOCK_BYTES = sizeof(FileControlBlock);
// Create starts from a block cleared after the name: nothing of an earlier
// open (size, date, position) may carry over.
constexpr uint16_t CREATE_CLEARED_FROM = 12;
constexpr uint16_t NAME_FIELDS_BYTES = 1 + NAME_FIELD_BYTES + EXT_FIELD_BYTES;  // the drive byte, name and extension

const char INVALID_CHOICE_MESSAGE[] = "Invalid Command Character Entered";
const char CREATE_FAILED_MESSAGE[] = "Could not Create File";
const char DESTINATION_UNOPENED_MESSAGE[] = "Could not Open Destination File";
const char NO_ROOM_MESSAGE[] = "Not Enough Memory to Copy File";
const char UNSEEN_FILE_MESSAGE[] = "Destination is a Hidden or System File";
const char NO_DISK_ROOM_MESSAGE[] = "Not Enough Room on Disk for File";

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

// The clusters a file of the bytes takes.
uint32_t clusters_of(uint32_t bytes, uint32_t cluster_bytes) {
    return bytes / cluster_bytes + (bytes % cluster_bytes != 0 ? 1 : 0);
}

// Whether the drive has room for the file to become final_bytes long where
// it held old_bytes (0 for a new file; a cut gives its clusters back), in a
// new entry of its folder when new_entry holds. A drive whose room DOS does
// not tell is left to the create to refuse.
bool room_for(const FileControlBlock* block, uint32_t final_bytes,
                                              uint32_t old_bytes, bool new_entry) {
    machine::DiskSpace space;
    if (!machine::dos_disk_space(block->drive, &space) || space.cluster_bytes == 0) return true;
    uint32_t needed = clusters_of(final_bytes, space.cluster_bytes) + (new_entry ? space.entry_clusters : 0);
    uint32_t given_back = clusters_of(old_bytes, space.cluster_bytes);
    return needed <= given_back || needed - given_back <= space.free_clusters;
}

// The destination under its own name while the caller's block names the
// scratch file written beside it.
FileControlBlock kept;
// The scratch files' names, one of SCRATCH_PATTERN's family, its last
// digit counted up until no entry of the folder has it.
const char SCRATCH_FIELDS[] = "#$&0000 TM ";  // the name and extension fields
constexpr uint16_t SCRATCH_DIGIT = 6;
constexpr char SCRATCH_LAST = '9';

void name_block(FileControlBlock* block, const char* fields) {
    runtime::mem_copy(block->name, fields, NAME_FIELD_BYTES + EXT_FIELD_BYTES);
}

// Whether the file under the kept name is still in the state the question
// found it in.
bool still_as_asked(const WriteTarget& target) {
    machine::FileState now{};
    if (!target.asked_known || machine::dos_open(&kept) != 0) return false;
    bool known = machine::dos_file_state(&kept, &now) == 0;
    machine::dos_close(&kept);
    return known && runtime::mem_compare(&now, &target.asked, sizeof now) == 0;
}

// Why the entry under the name may not be written to, or null when it may:
// a directory or the label is no file; a hidden or system file is one the
// user cannot see; a read-only one is kept as DOS keeps it, in every home.
const char* entry_refusal(const NameFacts& facts) {
    if (names_no_file(facts) || read_only_file(facts)) return CREATE_FAILED_MESSAGE;
    if (unseen_file(facts)) return UNSEEN_FILE_MESSAGE;
    return nullptr;
}

enum class Choice : uint8_t { APPEND, REPLACE, QUIT };

// The destination question on the command row; H shows the help topic and
// asks again, a key without a meaning gets a message and asks again. The
// tour's scripts hold no answer to it: a file the tour meets under one of
// its names is the user's (the tour takes its own away between passes), so
// the tour leaves it as Quit would and goes on.
Choice ask_about_existing(const char* menu_line) {
    if (demo_state.demo_mode != 0) return Choice::QUIT;
    if (group_question == GroupQuestion::REPLACE_ALL) return Choice::REPLACE;
    bool group = group_question == GroupQuestion::ASK;
    char* question = const_cast<char*>(group ? GROUP_DESTINATION_QUESTION : DESTINATION_QUESTION);
    draw_question(question);
    ScreenLayer layer(draw_question, question);
    for (;;) {
        uint8_t key = to_upper(get_key());
        if (key == 'L' && group) {
            group_question = GroupQuestion::REPLACE_ALL;
            key = 'R';
        }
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
                destination_declined = Declined::QUIT;
                return Choice::QUIT;
            case 0:
                if (get_key() != SCAN_F5) break;
                destination_declined = group ? Declined::STOP : Declined::QUIT;
                return Choice::QUIT;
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

// Copies from the source's random record on to the destination's, through
// the buffer, until the source ends or its random record reaches end:
// COPY_DONE, or COPY_WRITE_FAILED when a write failed or came up short.
int transfer(uint16_t size, uint8_t* buffer, FileControlBlock* source,
                                             FileControlBlock* destination, uint32_t end, bool reported = false) {
    machine::dos_set_transfer_area(buffer);
    source->record_size = 1;
    destination->record_size = 1;
    for (;;) {
        uint32_t left = end - source->random_record;
        uint16_t count = left < size ? static_cast<uint16_t>(left) : size;
        uint8_t read = count != 0 ? machine::dos_random_block_read(source, &count) : 0;
        uint16_t written = count;
        if (count != 0 && (machine::dos_random_block_write(destination, &written) != 0 || written != count))
            return COPY_WRITE_FAILED;
        if (read != 0 || count == 0) return COPY_DONE;
        if (reported && copy_progress != nullptr && copy_progress(source->random_record, source->file_size))
            return COPY_STOPPED;
    }
}

}  // namespace

bool same_file(const FileControlBlock* a, const FileControlBlock* b) {
    bool spelled_alike = drive_of(a) == drive_of(b) && runtime::mem_compare(a->name, b->name, sizeof a->name) == 0 &&
                         runtime::mem_compare(a->ext, b->ext, sizeof a->ext) == 0;
    return spelled_alike || machine::dos_same_file(a, b);
}

namespace {

// Whether the two open blocks hold one file, as the machine's versions tell
// it (a host link reached from two folders); the real PC tells none, and a
// FAT disk has no links.
bool same_open_file(const FileControlBlock* a, const FileControlBlock* b) {
    machine::FileState one{}, other{};
    return machine::dos_file_state(a, &one) == 0 && machine::dos_file_state(b, &other) == 0 && one.version != 0 &&
           one.version == other.version;
}

// How the destination is to be written.
enum class Plan : uint8_t { NEW, IN_PLACE, BESIDE, NO_ROOM };

// Makes the block a new scratch file beside the destination, of a name
// that no entry of the folder has, with the old text before start copied
// in first when appending (and the old file's date and time, as an append
// in place keeps them); 1, or 0 after a message with the block named as
// the destination and no scratch file left, or -1 without a message when
// no scratch file could be made (every name of the family taken, or a
// folder without room for one more entry).
int open_beside(FileControlBlock* block, const CopyBuffer& buffer,
                                                uint32_t start, const char* menu_line, WriteTarget* target) {
    name_block(block, SCRATCH_FIELDS);
    while (name_facts(block).present && block->name[SCRATCH_DIGIT] < SCRATCH_LAST) block->name[SCRATCH_DIGIT]++;
    bool taken = name_facts(block).present;
    runtime::mem_fill(bytes_of(block) + CREATE_CLEARED_FROM, 0,
                      static_cast<uint16_t>(CONTROL_BLOCK_BYTES - CREATE_CLEARED_FROM));
    if (taken || machine::dos_create(block) != 0) {
        name_block(block, kept.name);
        return -1;
    }
    block->record_size = 1;
    bool whole = true;
    if (target->appending != 0) {
        whole = machine::dos_open(&kept) == 0;
        block->date = kept.date;
        block->time = kept.time;
        kept.random_record = 0;
        whole = whole && transfer(buffer.size, buffer.bytes, &kept, block, start) == COPY_DONE &&
                kept.random_record == start;
        machine::dos_close(&kept);
    }
    if (!whole) {
        machine::dos_close(block);
        machine::dos_delete(block);
        name_block(block, kept.name);
        show_message(READ_FAILED_MESSAGE, menu_line);
        return 0;
    }
    block->random_record = start;
    target->beside = true;
    target->start = start;
    return 1;
}

}  // namespace

int open_destination(FileControlBlock* block, uint32_t write_bytes,
                                                     const char* menu_line, uint16_t slack, CopyBuffer* buffer,
                                                     const SourceCheck& source, WriteTarget* target) {
    *target = {};
    destination_declined = Declined::NO;
    if (runtime::has_wildcard(*block)) {
        show_message(CREATE_FAILED_MESSAGE, menu_line);
        return 0;
    }
    NameFacts facts = name_facts(block);
    bool device = false;
    Choice choice = Choice::REPLACE;
    if (facts.present) {
        if (names_no_file(facts)) {
            show_message(CREATE_FAILED_MESSAGE, menu_line);
            return 0;
        }
        // A file that is there but does not open is neither asked about nor
        // cut to nothing.
        if (machine::dos_open(block) != 0) {
            show_message(DESTINATION_UNOPENED_MESSAGE, menu_line);
            return 0;
        }
        device = runtime::opened_device(*block);
        if (!device) {
            if (const char* refusal = entry_refusal(facts)) {
                machine::dos_close(block);
                show_message(refusal, menu_line);
                return 0;
            }
            // What the question is asked about, for the check before the
            // file is cut or a scratch file takes its place; an append notes
            // it again once the file is opened for the size it has now.
            target->asked_known = machine::dos_file_state(block, &target->asked) == 0;
            choice = ask_about_existing(menu_line);
        }
    } else {
        facts.size_bytes = 0;
    }
    if (choice == Choice::QUIT) {
        if (facts.present) machine::dos_close(block);
        return 0;
    }
    bool one_file = source.held ? facts.present && same_open_file(source.source, block) : same_file(source.source, block);
    if (const char* refusal = one_file ? SAME_FILE_MESSAGE : source.refusal(source.source)) {
        if (facts.present) machine::dos_close(block);
        show_message(refusal, menu_line);
        return 0;
    }
    // Closed and opened again for its size now: another program may have
    // written it while the question waited (a log), and an append from the
    // size it had then would write over what that program added. DOSBox
    // keeps a handle of its own per open block, which only a close gives up.
    if (choice == Choice::APPEND) {
        machine::dos_close(block);
        if (machine::dos_open(block) != 0) {
            show_message(DESTINATION_UNOPENED_MESSAGE, menu_line);
            return 0;
        }
        facts.size_bytes = block->file_size;
        target->asked_known = machine::dos_file_state(block, &target->asked) == 0;
    }
    if (choice == Choice::APPEND && block->file_size == SIZE_SATURATED) {
        show_message(TOO_LARGE_MESSAGE, menu_line);
        choice = Choice::QUIT;
    }
    // The file opened for the question is closed on every way back, so that
    // no control block of it stays open in DOS's tables.
    if (choice == Choice::QUIT || !take_buffer(slack, buffer, menu_line)) {
        if (facts.present) machine::dos_close(block);
        return 0;
    }
    if (choice == Choice::APPEND) find_text_end(buffer->bytes, block, buffer->size);
    uint32_t start = choice == Choice::APPEND ? block->random_record : 0;
    // Where the bytes go: a new file needs a new entry; a replaced file, and
    // an appended one whose mark (and any tail after it) the new bytes
    // would cover, are written beside themselves where there is room for
    // both, so that a failure leaves every old byte; an append onto a file
    // without a mark grows in place, and a replaced file, or an append that
    // covers the old end, is written in place only where there is room for
    // it alone.
    uint32_t end = start + write_bytes;
    runtime::mem_fill(&kept, 0, CONTROL_BLOCK_BYTES);
    runtime::mem_copy(&kept, block, NAME_FIELDS_BYTES);
    bool covers_old_end = choice == Choice::APPEND && end >= facts.size_bytes;
    bool grows_in_place = covers_old_end && start == facts.size_bytes;
    Plan plan = Plan::NO_ROOM;
    const char* refusal = nullptr;
    if (write_bytes > SIZE_SATURATED - start) {
        refusal = TOO_LARGE_MESSAGE;
    } else if (device || (!grows_in_place && room_for(block, end, 0, true))) {
        plan = facts.present && !device ? Plan::BESIDE : Plan::NEW;
    } else if (facts.present && (covers_old_end || choice == Choice::REPLACE) &&
               room_for(block, end, facts.size_bytes, false)) {
        plan = Plan::IN_PLACE;
    } else {
        refusal = NO_DISK_ROOM_MESSAGE;
    }
    // A file cut in place is cut only while it is the file asked about.
    if (plan == Plan::IN_PLACE && choice == Choice::REPLACE && !still_as_asked(*target))
        refusal = DESTINATION_CHANGED_MESSAGE;
    if (refusal == nullptr && plan == Plan::IN_PLACE && choice == Choice::APPEND) {
        target->appending = 1;
        target->start = start;
        return 1;
    }
    // The file opened for the question is closed before it is made again,
    // so that no open file is left behind the create.
    if (facts.present) machine::dos_close(block);
    if (refusal == nullptr && plan == Plan::BESIDE) {
        target->appending = choice == Choice::APPEND ? 1 : 0;
        int beside = open_beside(block, *buffer, start, menu_line, target);
        if (beside > 0) return 1;
        // No scratch file could be made (a full folder): the file is
        // written in place where it fits alone and is still the one asked
        // about, as on a disk without room for both.
        bool fits_alone = (covers_old_end || choice == Choice::REPLACE) && room_for(block, end, facts.size_bytes, false);
        if (beside < 0 && !fits_alone) refusal = CREATE_FAILED_MESSAGE;
        else if (beside < 0 && !still_as_asked(*target)) refusal = DESTINATION_CHANGED_MESSAGE;
        else if (beside < 0 && choice == Choice::APPEND) {
            if (machine::dos_open(block) == 0) {
                block->record_size = 1;
                block->random_record = start;
                target->start = start;
                return 1;
            }
            refusal = DESTINATION_UNOPENED_MESSAGE;
        } else if (beside < 0 && create_destination(block, menu_line, &target->appending) != 0) {
            return 1;
        }
    } else if (refusal == nullptr && create_destination(block, menu_line, &target->appending) != 0) {
        if (!facts.present) note_demo_file(block);
        return 1;
    }
    if (refusal != nullptr) show_message(refusal, menu_line);
    release(buffer->bytes);
    buffer->bytes = nullptr;
    return 0;
}

const char* finish_destination(FileControlBlock* block,
                                                               const WriteTarget& target, int result) {
    const char* failure = result == COPY_READ_FAILED    ? READ_FAILED_MESSAGE
                          : result == COPY_WRITE_FAILED ? WRITE_FAILED_MESSAGE
                          : result == COPY_STOPPED      ? STOPPED_MESSAGE
                                                        : nullptr;
    // A scratch file not written whole is deleted, as a new file is.
    bool whole = destination_whole(block, target.beside ? 0 : target.appending, target.start, failure != nullptr);
    if (failure == nullptr && !whole) failure = WRITE_FAILED_MESSAGE;
    if (!target.beside) return failure;
    if (failure == nullptr) {
        failure = !still_as_asked(target)                    ? DESTINATION_CHANGED_MESSAGE
                  : machine::dos_replace_file(block, &kept) != 0 ? WRITE_FAILED_MESSAGE
                                                                 : nullptr;
        // The scratch file holds the only copy of the new bytes once the
        // old file is gone (a rename refused after the delete): it stays.
        if (failure != nullptr && name_facts(&kept).present) machine::dos_delete(block);
    }
    name_block(block, kept.name);
    if (failure == nullptr) note_demo_file_written(block);
    return failure;
}

bool destination_whole(FileControlBlock* destination, int16_t appending, uint32_t start, bool write_failed) {
    if (runtime::names_device(*destination)) return !write_failed;
    NameFacts facts = name_facts(destination);
    if (!write_failed && facts.present && facts.size_bytes == destination->random_record) {
        note_demo_file_written(destination);
        return true;
    }
    if (appending == 0) {
        machine::dos_delete(destination);
        return false;
    }
    // The appended file is cut back to where its old text ended: a write
    // of no records there sets its size.
    if (machine::dos_open(destination) == 0) {
        destination->record_size = 1;
        destination->random_record = start;
        uint16_t none = 0;
        machine::dos_random_block_write(destination, &none);
        machine::dos_close(destination);
    }
    return false;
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
                int16_t appending, bool source_open) {
    bool read_opened = source_open || machine::dos_open(source) == 0;
    source->random_record = 0;
    int result = read_opened ? transfer(size, buffer, source, destination, SIZE_SATURATED, true) : COPY_READ_FAILED;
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
    // A device's close that fails did not take what it was given (a
    // printer's job): the copy did not succeed. A file is judged by what
    // stands under its name afterwards (destination_whole).
    bool closed = machine::dos_close(destination) == 0;
    if (!closed && result == COPY_DONE && runtime::names_device(*destination)) result = COPY_WRITE_FAILED;
    // The source was only read: its close writes nothing, and gives back the
    // file entry DOS holds for it (DOSBox ran out of them within 24 copies
    // that left their sources open).
    if (read_opened) machine::dos_close(source);
    return result;
}

}  // namespace kz
