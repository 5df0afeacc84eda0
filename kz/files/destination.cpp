#include "kz/files/destination.h"

#include "kz/core/drives.h"
#include "kz/core/heap.h"
#include "kz/files/demo_files.h"
#include "kz/files/name_facts.h"
#include "kz/help/help.h"
#include "kz/screen/demo.h"
#include "kz/screen/key_codes.h"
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
// The old bytes an append in place writes over, from its start to the old
// end.
uint8_t old_tail[TEXT_END_RECORD_BYTES];
uint16_t old_tail_bytes;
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
    if (demo_state.demo_mode) return Choice::QUIT;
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
bool create_destination(FileControlBlock* block, const char* menu_line) {
    runtime::mem_fill(bytes_of(block) + CREATE_CLEARED_FROM, 0,
                      static_cast<uint16_t>(CONTROL_BLOCK_BYTES - CREATE_CLEARED_FROM));
    if (machine::dos_create(block) != 0) {
        show_message(CREATE_FAILED_MESSAGE, menu_line);
        return false;
    }
    block->record_size = 1;
    return true;
}

bool take_buffer(uint16_t slack, CopyBuffer* buffer, const char* menu_line) {
    buffer->bytes = static_cast<uint8_t*>(allocate_buffer(slack, COPY_RECORD_BYTES, &buffer->size));
    if (buffer->bytes != nullptr) return true;
    show_message(NO_ROOM_MESSAGE, menu_line);
    return false;
}

// Copies from the source's random record on to the destination's, through
// the buffer, until the source ends or its random record reaches end:
// CopyResult::DONE, or CopyResult::WRITE_FAILED when a write failed or came up short.
CopyResult transfer(uint16_t size, uint8_t* buffer, FileControlBlock* source,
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
            return CopyResult::WRITE_FAILED;
        if (read != 0 || count == 0) return CopyResult::DONE;
        if (reported && copy_progress != nullptr && copy_progress(source->random_record, source->file_size))
            return CopyResult::STOPPED;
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

// What open_beside did: OPEN; FAILED after a message, with the block named
// as the destination and no scratch file left; NO_SCRATCH without a message
// when no scratch file could be made (every name of the family taken, or a
// folder without room for one more entry).
enum class Beside : uint8_t { OPEN, FAILED, NO_SCRATCH };

// Makes the block a new scratch file beside the destination, of a name
// that no entry of the folder has, with the old text before start copied
// in first when appending (and the old file's date and time, as an append
// in place keeps them).
Beside open_beside(FileControlBlock* block, const CopyBuffer& buffer,
                                                uint32_t start, const char* menu_line, WriteTarget* target) {
    name_block(block, SCRATCH_FIELDS);
    while (name_facts(block).present && block->name[SCRATCH_DIGIT] < SCRATCH_LAST) block->name[SCRATCH_DIGIT]++;
    bool taken = name_facts(block).present;
    runtime::mem_fill(bytes_of(block) + CREATE_CLEARED_FROM, 0,
                      static_cast<uint16_t>(CONTROL_BLOCK_BYTES - CREATE_CLEARED_FROM));
    if (taken || machine::dos_create(block) != 0) {
        name_block(block, kept.name);
        return Beside::NO_SCRATCH;
    }
    block->record_size = 1;
    bool whole = true;
    if (target->appending) {
        whole = machine::dos_open(&kept) == 0;
        block->date = kept.date;
        block->time = kept.time;
        kept.random_record = 0;
        whole = whole && transfer(buffer.size, buffer.bytes, &kept, block, start) == CopyResult::DONE &&
                kept.random_record == start;
        machine::dos_close(&kept);
    }
    if (!whole) {
        machine::dos_close(block);
        machine::dos_delete(block);
        name_block(block, kept.name);
        show_message(READ_FAILED_MESSAGE, menu_line);
        return Beside::FAILED;
    }
    block->random_record = start;
    target->beside = true;
    target->start = start;
    return Beside::OPEN;
}

// What open_destination has learnt of the destination, step by step.
struct Opening {
    FileControlBlock* block;
    const char* menu_line;
    WriteTarget* target;
    NameFacts facts;  // what stands under the name; size_bytes is the size now, for an append
    bool device;      // opened as a new file is, and written once from the start
    Choice choice;    // REPLACE for a new file or a device
    uint32_t start;   // where writing starts
    uint32_t end;     // and where it ends
};

// Static, as kept is: a call of open_destination is never within another,
// and the steps reach it without a pointer.
Opening opening;

// Ends a step with the message that says why nothing is written.
bool refuse(const char* message) {
    show_message(message, opening.menu_line);
    return false;
}

// An existing file, opened for the question, is closed on every way back.
void close_existing() {
    if (opening.facts.present) machine::dos_close(opening.block);
}

// Step 1, what stands under the name and what the user wants done with it:
// a name of no one file, a directory, the label, a file that does not open
// (never asked about, nor cut to nothing), a hidden, system or read-only
// file are refused; a device is never asked about, so that Append never
// searches it for an end. False when nothing is to be written; otherwise an
// existing file is left open.
bool choose_action() {
    if (runtime::has_wildcard(*opening.block)) return refuse(CREATE_FAILED_MESSAGE);
    opening.facts = name_facts(opening.block);
    opening.choice = Choice::REPLACE;
    if (!opening.facts.present) {
        opening.facts.size_bytes = 0;
        return true;
    }
    if (names_no_file(opening.facts)) return refuse(CREATE_FAILED_MESSAGE);
    if (machine::dos_open(opening.block) != 0) return refuse(DESTINATION_UNOPENED_MESSAGE);
    opening.device = runtime::opened_device(*opening.block);
    if (!opening.device) {
        if (const char* refusal = entry_refusal(opening.facts)) {
            machine::dos_close(opening.block);
            return refuse(refusal);
        }
        // What the question is asked about, for the check before the file
        // is cut or a scratch file takes its place.
        opening.target->asked_known = machine::dos_file_state(opening.block, &opening.target->asked) == 0;
        opening.choice = ask_about_existing(opening.menu_line);
    }
    if (opening.choice == Choice::QUIT) close_existing();
    return opening.choice != Choice::QUIT;
}

// Step 2, the source looked at again once the question is answered: the
// same file as the destination, or the check's refusal, ends it. Without a
// question nothing came between the caller's look and this one, and the
// check is not repeated: in a large folder each look is a search of it.
bool source_still_allowed(const SourceCheck& source) {
    bool one_file = source.held ? opening.facts.present && same_open_file(source.source, opening.block)
                                : same_file(source.source, opening.block);
    bool asked = opening.facts.present && !opening.device;
    const char* refusal = one_file ? SAME_FILE_MESSAGE : asked ? source.refusal(source.source) : nullptr;
    if (refusal == nullptr) return true;
    close_existing();
    return refuse(refusal);
}

// Step 3, for Append: the file closed and opened again for its size now,
// since another program may have written it while the question waited (a
// log), and an append from the size it had then would write over what that
// program added. DOSBox keeps a handle of its own per open block, which
// only a close gives up.
bool reopen_for_append() {
    machine::dos_close(opening.block);
    if (machine::dos_open(opening.block) != 0) return refuse(DESTINATION_UNOPENED_MESSAGE);
    opening.facts.size_bytes = opening.block->file_size;
    opening.target->asked_known = machine::dos_file_state(opening.block, &opening.target->asked) == 0;
    if (opening.block->file_size != SIZE_SATURATED) return true;
    machine::dos_close(opening.block);
    return refuse(TOO_LARGE_MESSAGE);
}

// Whether the file fits alone where there is no room for a scratch file
// beside it: a Replace with room for its new size, the old file's given
// back; an append written in place also covers the old end.
bool fits_alone() {
    bool covers_old_end = opening.choice == Choice::REPLACE || opening.end >= opening.facts.size_bytes;
    return covers_old_end && room_for(opening.block, opening.end, opening.facts.size_bytes, false);
}

// Step 4, where the bytes go: a new file needs a new entry; a replaced
// file, and an appended one whose mark (and any tail after it) the new
// bytes would cover, are written beside themselves where there is room for
// both, so that a failure leaves every old byte; an append onto a file
// without a mark grows in place, and so does one that fits_alone, which
// gives back its old bytes when it fails. A Replace is never written in
// place: stopped or failed there, it would leave neither file, so where it
// fits alone it is refused as unsafe. NO_ROOM comes with the refusal.
Plan plan_writing(uint32_t write_bytes, const char** refusal) {
    bool grows_in_place = opening.choice == Choice::APPEND && opening.start == opening.facts.size_bytes;
    if (write_bytes > SIZE_SATURATED - opening.start) {
        *refusal = TOO_LARGE_MESSAGE;
        return Plan::NO_ROOM;
    }
    if (opening.device || (!grows_in_place && room_for(opening.block, opening.end, 0, true)))
        return opening.facts.present && !opening.device ? Plan::BESIDE : Plan::NEW;
    *refusal = !opening.facts.present || !fits_alone() ? NO_DISK_ROOM_MESSAGE
               : opening.choice == Choice::REPLACE     ? NO_SAFE_REPLACE
                                                       : nullptr;
    return *refusal != nullptr ? Plan::NO_ROOM : Plan::IN_PLACE;
}

// The open file made ready for an append in place from start. The old
// bytes from there on (the mark and any tail after it, within the last
// TEXT_END_RECORD_BYTES) are kept first, for destination_whole to put back
// should the append not end whole: as many as the file holds now, which
// a file cut since it was opened has fewer of.
bool append_in_place() {
    FileControlBlock* block = opening.block;
    block->record_size = 1;
    block->random_record = opening.start;
    uint16_t count = static_cast<uint16_t>(opening.facts.size_bytes - opening.start);
    machine::dos_set_transfer_area(old_tail);
    if (count != 0) machine::dos_random_block_read(block, &count);
    old_tail_bytes = count;
    block->random_record = opening.start;
    opening.target->appending = true;
    opening.target->start = opening.start;
    return true;
}

// When no scratch file could be made (every name of the family taken, a
// full folder, one the user may not write): an append is written in place
// where it fits alone and is still the file asked about, as on a disk
// without room for both; a Replace is refused, as there.
bool write_in_place_instead(const char** refusal) {
    if (opening.choice == Choice::REPLACE) {
        *refusal = NO_SAFE_REPLACE;
    } else if (!fits_alone()) {
        *refusal = CREATE_FAILED_MESSAGE;
    } else if (!still_as_asked(*opening.target)) {
        *refusal = DESTINATION_CHANGED_MESSAGE;
    } else if (machine::dos_open(opening.block) == 0) {
        return append_in_place();
    } else {
        *refusal = DESTINATION_UNOPENED_MESSAGE;
    }
    return false;
}

// Step 5, the file to be written opened as the plan says. The file opened
// for the question is closed before it is made again, so that no open file
// is left behind the create.
bool begin_writing(Plan plan, const CopyBuffer& buffer, const char** refusal) {
    if (plan == Plan::IN_PLACE) return append_in_place();
    close_existing();
    if (*refusal != nullptr) return false;
    if (plan == Plan::BESIDE) {
        opening.target->appending = opening.choice == Choice::APPEND;
        Beside beside = open_beside(opening.block, buffer, opening.start, opening.menu_line, opening.target);
        if (beside == Beside::NO_SCRATCH) return write_in_place_instead(refusal);
        return beside == Beside::OPEN;
    }
    if (!create_destination(opening.block, opening.menu_line)) return false;
    if (!opening.facts.present) note_demo_file(opening.block);
    return true;
}

}  // namespace

bool open_destination(FileControlBlock* block, uint32_t write_bytes, const char* menu_line, uint16_t slack,
                      CopyBuffer* buffer, const SourceCheck& source, WriteTarget* target) {
    *target = {};
    destination_declined = Declined::NO;
    opening = {block, menu_line, target, {}, false, Choice::REPLACE, 0, 0};
    if (!choose_action() || !source_still_allowed(source)) return false;
    if (opening.choice == Choice::APPEND && !reopen_for_append()) return false;
    // The buffer comes before the file is created, cut or searched for its
    // end: without room for one record no file is touched.
    if (!take_buffer(slack, buffer, menu_line)) {
        close_existing();
        return false;
    }
    if (opening.choice == Choice::APPEND) {
        find_text_end(buffer->bytes, block, buffer->size);
        opening.start = block->random_record;
    }
    opening.end = opening.start + write_bytes;
    runtime::mem_fill(&kept, 0, CONTROL_BLOCK_BYTES);
    runtime::mem_copy(&kept, block, NAME_FIELDS_BYTES);
    const char* refusal = nullptr;
    Plan plan = plan_writing(write_bytes, &refusal);
    if (begin_writing(plan, *buffer, &refusal)) return true;
    if (refusal != nullptr) show_message(refusal, menu_line);
    release(buffer->bytes);
    buffer->bytes = nullptr;
    return false;
}

const char* finish_destination(FileControlBlock* block, const WriteTarget& target, CopyResult result) {
    const char* failure = result == CopyResult::READ_FAILED    ? READ_FAILED_MESSAGE
                          : result == CopyResult::WRITE_FAILED ? WRITE_FAILED_MESSAGE
                          : result == CopyResult::STOPPED      ? STOPPED_MESSAGE
                                                        : nullptr;
    // A scratch file not written whole is deleted, as a new file is.
    bool whole = destination_whole(block, !target.beside && target.appending, target.start, failure != nullptr);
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

bool destination_whole(FileControlBlock* destination, bool appending, uint32_t start, bool write_failed) {
    if (runtime::names_device(*destination)) return !write_failed;
    NameFacts facts = name_facts(destination);
    if (!write_failed && facts.present && facts.size_bytes == destination->random_record) {
        note_demo_file_written(destination);
        return true;
    }
    if (!appending) {
        machine::dos_delete(destination);
        return false;
    }
    // The appended file gets back the old bytes it wrote over (an append
    // in place kept them), and is cut back to its old end: a write of no
    // records there sets its size.
    if (machine::dos_open(destination) == 0) {
        destination->record_size = 1;
        destination->random_record = start;
        machine::dos_set_transfer_area(old_tail);
        uint16_t count = old_tail_bytes;
        machine::dos_random_block_write(destination, &count);
        destination->random_record = start + old_tail_bytes;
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

CopyResult copy_blocks(uint16_t size, uint8_t* buffer, FileControlBlock* source, FileControlBlock* destination,
                       bool appending) {
    source->random_record = 0;
    CopyResult result = transfer(size, buffer, source, destination, SIZE_SATURATED, true);
    // A source that ends before the size it opened with was not read whole.
    if (result == CopyResult::DONE && source->random_record < source->file_size) result = CopyResult::READ_FAILED;
    if (result == CopyResult::DONE && !appending) {
        destination->date = source->date;
        destination->time = source->time;
    }
    // An appended file ends where the appended bytes end: a write of no
    // records sets its size, so that no old byte after the mark is left.
    uint16_t none = 0;
    if (result == CopyResult::DONE && appending) machine::dos_random_block_write(destination, &none);
    // A device's close that fails did not take what it was given (a
    // printer's job): the copy did not succeed. A file is judged by what
    // stands under its name afterwards (destination_whole).
    bool closed = machine::dos_close(destination) == 0;
    if (!closed && result == CopyResult::DONE && runtime::names_device(*destination)) result = CopyResult::WRITE_FAILED;
    // The source was only read: its close writes nothing, and gives back the
    // file entry DOS holds for it (DOSBox ran out of them within 24 copies
    // that left their sources open).
    machine::dos_close(source);
    return result;
}

}  // namespace kz
