// The destination of a copy, which Copy and the viewer's block put share:
// the same-file test, the "Destination File Exists" question, the append
// position, and the copy through one buffer.
//
// Block reads and writes run with a record size of 1, so that counts and the
// random record are bytes.
#pragma once
#include <cstdint>

#include "kz/files/file_blocks.h"

namespace kz {

// The buffer a destination is written through, taken by open_destination
// and released by its caller.
struct CopyBuffer {
    uint8_t* bytes;  // null while none is taken
    uint16_t size;   // bytes
};

// The copy buffer, which also serves the append scan, takes all free memory
// but this; with less to spare, the most that can be had, down to one record.
constexpr uint16_t COPY_SLACK = 1200;
// What a copy within a group leaves besides, for the group's own frames.
constexpr uint16_t GROUP_SLACK = 1024;
constexpr uint16_t COPY_RECORD_BYTES = 1;
// The help topic of the destination question.
constexpr int16_t DESTINATION_HELP_TOPIC = 2;
// DOS's end-of-text mark.
constexpr uint8_t END_OF_TEXT = 0x1A;
// Append looks for the mark in the file's last record of this many bytes.
constexpr uint16_t TEXT_END_RECORD_BYTES = 128;
// Messages the copy and the viewer's block put share.
extern const char SAME_FILE_MESSAGE[];
extern const char WRITE_FAILED_MESSAGE[];
extern const char READ_FAILED_MESSAGE[];
extern const char SOURCE_UNOPENED_MESSAGE[];
extern const char TOO_LARGE_MESSAGE[];
extern const char DESTINATION_CHANGED_MESSAGE[];
extern const char STOPPED_MESSAGE[];

// The source of what is written, looked at again once the user has answered
// the destination question, since another program may have changed either
// file while it waited (the destination made a link to the source, the
// source written or taken away): refusal returns null to go ahead, or the
// message that refuses the write.
struct SourceCheck {
    machine::FileControlBlock* source;  // never the destination's file
    const char* (*refusal)(machine::FileControlBlock* source);
    // The source is held open from another folder of the destination's
    // drive, whose current directory is now the destination's: its name
    // tells nothing there, and only the machine's state of the two open
    // files tells whether they are one (a host link).
    bool held = false;
};

// How open_destination left the destination for the caller's writing and
// for finish_destination.
struct WriteTarget {
    bool appending;            // written at the old file's end of text
    uint32_t start;            // where writing starts (the block's random record)
    bool beside;               // the block names a scratch file beside the destination, to take its place
    bool asked_known;          // asked holds the destination's state
    machine::FileState asked;  // the destination as the question found it
};

// What copy_blocks reports.
enum class CopyResult : uint8_t {
    DONE,
    WRITE_FAILED,  // what fitted stays written
    READ_FAILED,   // the source ended before its size
    STOPPED,       // the user stopped it between blocks (copy_progress)
};

// How the destination question of a group is answered: outside a group
// it is asked as the design asks it; in one it offers L, which replaces
// every existing destination of the group from then on.
enum class GroupQuestion : uint8_t { NONE, ASK, REPLACE_ALL };
extern GroupQuestion group_question;
// What the user answered to the last destination question: Quit leaves
// that file; F5 within a group stops the group.
enum class Declined : uint8_t { NO, QUIT, STOP };
extern Declined destination_declined;

// Opens the destination for writing write_bytes, in five steps, each of
// which may end it with a message (or the user's Quit) and no file touched:
// 1. what stands under the name, asked with a search that sees every
//    attribute: a name holding "?" or "*", a directory or the label, a file
//    that does not open, a hidden, system or read-only one (also where DOS
//    would let it through) are refused; a device (NUL, PRN, ...) is opened
//    as a new file and written once from the start; an existing file gets
//    the question (Append, Replace, Help, Quit on the command row);
// 2. the source looked at again: the same file as the destination; once a
//    question was answered, also its check's refusal;
// 3. for Append, the file opened again for the size it has now;
// 4. the buffer of all memory but slack bytes taken (allocate_buffer), then
//    the append position found;
// 5. where the bytes go: the drive must have room for the file's new size
//    in whole clusters and a new entry's cluster (machine::dos_entry_clusters).
//    A replaced file, and an appended one that holds a mark (which the new
//    bytes would write over and a failure could not give back), is written
//    beside itself: the block names a scratch file of SCRATCH_PATTERN's
//    family, which holds the old text before the mark first when appending.
//    An append is written in place where it grows at its end, or fits
//    alone where there is no room or no scratch name for both, and then
//    only while it is the file asked about. A Replace never is: without
//    room or a name for the scratch file it is refused (NO_SAFE_REPLACE).
// True when open: the caller writes through *buffer from target->start,
// releases it, then calls finish_destination; the transfer area is left
// changed. False: no block is left open and the block names the destination.
bool open_destination(machine::FileControlBlock* block, uint32_t write_bytes, const char* menu_line,
                      uint16_t slack, CopyBuffer* buffer, const SourceCheck& source, WriteTarget* target);

// After the caller's writing closed the block, with the copy's result
// null when the destination holds what was written, or
// the message that says why not. A file written in place is judged and
// undone by destination_whole, also after a read that failed. A scratch
// file takes the destination's place only when it is whole and the
// destination is still the file the question was asked about (its state as
// machine::dos_file_state told it then); otherwise it is deleted and the
// destination stays as it was. The block names the destination again.
const char* finish_destination(machine::FileControlBlock* block, const WriteTarget& target, CopyResult result);

// After the destination was closed: whether it holds all that was written,
// which is when no write failed and its directory entry holds the size
// where writing ended (its random record). A short write that DOS reported
// as done is caught so. When not whole, a file that open_destination
// created (a new one, or the scratch file of a Replace) is deleted again, as DOS's COPY does, and an
// appended one gets back the old bytes from start on that open_destination
// kept (its mark and any tail) and is cut back to its old end. A device is
// only as whole as its writes.
bool destination_whole(machine::FileControlBlock* destination, bool appending, uint32_t start,
                       bool write_failed);

// Sets the block's random record to the append position: the first 1Ah of
// the file's last TEXT_END_RECORD_BYTES, or its end when they hold none,
// whatever the buffer's size (at least 1).
void find_text_end(uint8_t* buffer, machine::FileControlBlock* destination, uint16_t size);

// Called by copy_blocks after each block written with the bytes done and
// the source's size, where set: true stops the copy there, and the
// destination is then undone as after a failed write (finish_destination).
extern bool (*copy_progress)(uint32_t done_bytes, uint32_t total_bytes);

// Whether the two blocks name one file, however spelled: the same drive (0
// counting as the list's drive), name and extension, or what the machine
// tells is one file (one host file; on the real PC one true name).
bool same_file(const machine::FileControlBlock* a, const machine::FileControlBlock* b);

// Copies the source, the caller's open block, from its start to the
// destination from its random record on, then closes both; a replaced or
// new file takes the source's date and time, an appended one ends where the
// source's bytes end.
CopyResult copy_blocks(uint16_t size, uint8_t* buffer, machine::FileControlBlock* source,
                       machine::FileControlBlock* destination, bool appending);

}  // namespace kz
