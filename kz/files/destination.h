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
    int16_t appending;         // nonzero: written at the old file's end of text
    uint32_t start;            // where writing starts (the block's random record)
    bool beside;               // the block names a scratch file beside the destination, to take its place
    bool asked_known;          // asked holds the destination's state
    machine::FileState asked;  // the destination as the question found it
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

// Opens the destination for writing write_bytes: a new file is created; for
// an existing one the user chooses Append, Replace, Help or Quit on the
// command row. 1 when open, with *appending set and the random record where
// writing starts; 0 when nothing is to be written (after a message of its
// own where there was a failure). What stands under the name is asked first
// with a search that sees every attribute: a directory or the volume label
// is never created over ("Could not Create File"), a hidden or system file
// never written to, a read-only one neither (as DOS refuses it, also where
// DOS would let it through). A name holding "?" or "*" names no one file
// and is refused as a file that cannot be created; a file in the directory
// that does not open is refused too. A device (NUL, PRN, CON, ...) is never
// asked about: it is opened as a new file is, and written once from the
// start, so that Append never searches a device for its end. Once the user
// has chosen, and before the file is created, cut or searched for its end,
// the buffer of all memory but slack bytes is taken (allocate_buffer);
// without room for one record the answer is a message and 0, and no file is
// touched; so it is when the source check refuses (the same file as the
// destination, or its refusal), which runs first, and an appended file is
// opened again then for the size it has now. Before a file is created or
// cut, and after the append position is found, the drive must have room
// for the file's new size in whole clusters, and a new entry for the
// cluster its folder may need (machine::dos_entry_clusters): otherwise a
// message and 0, with every file as it was. A replaced file, and an
// appended one that holds a mark (the new bytes would write over it and
// any tail after it, which a failure could not give back; a tail longer
// than the new bytes only a cut would take away, which DOSBox's FAT driver
// cannot make), is written beside itself: the block is made to name a
// scratch file of SCRATCH_PATTERN's family that no entry has, which holds
// the old text before the mark first when appending. Only a Replace, or an
// append that covers the old end, on a disk with room for the new file
// alone, or in a folder where no scratch file can be made (its entries
// full, every scratch name taken), is written in place, and then only
// while it is the file asked about. On 1 the caller
// writes through *buffer from target->start and releases it, then calls
// finish_destination. The transfer area is left changed: the caller sets
// its own before writing. On 0 no block is left open and the block names
// the destination.
int open_destination(machine::FileControlBlock* block, uint32_t write_bytes, const char* menu_line,
                     uint16_t slack, CopyBuffer* buffer, const SourceCheck& source, WriteTarget* target);

// After the caller's writing closed the block, with the copy's result
// (COPY_DONE and on): null when the destination holds what was written, or
// the message that says why not. A file written in place is judged and
// undone by destination_whole, also after a read that failed. A scratch
// file takes the destination's place only when it is whole and the
// destination is still the file the question was asked about (its state as
// machine::dos_file_state told it then); otherwise it is deleted and the
// destination stays as it was. The block names the destination again.
const char* finish_destination(machine::FileControlBlock* block, const WriteTarget& target, int result);

// After the destination was closed: whether it holds all that was written,
// which is when no write failed and its directory entry holds the size
// where writing ended (its random record). A short write that DOS reported
// as done is caught so. When not whole, a file that open_destination
// created (new or replaced) is deleted again, as DOS's COPY does, and an
// appended one is cut back to start, the end of its old text. A device is
// only as whole as its writes.
bool destination_whole(machine::FileControlBlock* destination, int16_t appending, uint32_t start,
                       bool write_failed);

// Sets the block's random record to the append position: the first 1Ah of
// the file's last TEXT_END_RECORD_BYTES, or its end when they hold none,
// whatever the buffer's size (at least 1).
void find_text_end(uint8_t* buffer, machine::FileControlBlock* destination, uint16_t size);

// What copy_blocks reports.
constexpr int COPY_DONE = 0;
constexpr int COPY_WRITE_FAILED = 1;  // what fitted stays written
constexpr int COPY_READ_FAILED = 2;   // the source did not open or ended before its size
constexpr int COPY_STOPPED = 3;       // the user stopped it between blocks (copy_progress)

// Called by copy_blocks after each block written with the bytes done and
// the source's size, where set: true stops the copy there, and the
// destination is then undone as after a failed write (finish_destination).
extern bool (*copy_progress)(uint32_t done_bytes, uint32_t total_bytes);

// Whether the two blocks name one file, however spelled: the same drive (0
// counting as the list's drive), name and extension, or what the machine
// tells is one file (one host file; on the real PC one true name).
bool same_file(const machine::FileControlBlock* a, const machine::FileControlBlock* b);

// Copies the source to the destination from its random record on, then
// closes both; a replaced or new file takes the source's date and
// time, an appended one ends where the source's bytes end. A source_open
// source is the caller's open block (held from another folder), read from
// its start; any other is opened here.
int copy_blocks(uint16_t size, uint8_t* buffer, machine::FileControlBlock* source,
                machine::FileControlBlock* destination, int16_t appending, bool source_open = false);

}  // namespace kz
