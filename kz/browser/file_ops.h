// File operations through DOS file control blocks: a typed or built file
// name made into a control block, rename and delete through such blocks, and
// the copy with its "Destination File Exists" question, which the viewer's
// block put shares.
//
// A control block comes from the heap (37 bytes, zero-filled) and is released
// by whoever asked for it. Block reads and writes run with a record size of 1,
// so that counts and the random record are bytes.
#pragma once
#include <cstdint>

#include "kz/browser/dir_table.h"
#include "machine/files.h"
#include "runtime/file_name.h"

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
constexpr uint16_t COPY_RECORD_BYTES = 1;
// The help topic of the destination question.
constexpr int16_t DESTINATION_HELP_TOPIC = 2;
// DOS's end-of-text mark.
constexpr uint8_t END_OF_TEXT = 0x1A;
// Messages the copy and the viewer's block put share.
extern const char SAME_FILE_MESSAGE[];
extern const char WRITE_FAILED_MESSAGE[];
extern const char READ_FAILED_MESSAGE[];
extern const char SOURCE_UNOPENED_MESSAGE[];

// A name the program builds ("D:NAME.EXT", drive and extension optional,
// "?" a template) as a control block; null when the text is refused
// (runtime/file_name.h) or memory is short.
machine::FileControlBlock* make_control_block(const char* text);

// A name the user typed as a control block: null when it is refused or
// memory is short, after a message on row 24 that says why (menu_line is
// put back after it). Rename, Copy and the viewer's block put all take
// their names through this one check.
machine::FileControlBlock* make_typed_block(const char* text, runtime::NameUse use, const char* menu_line);

// The listed entry as a control block on the drive of the list: its own
// name and extension bytes, exactly as the directory search gave them
// (bytes from 80h on and blanks inside included). Null when memory is short
// or when those bytes hold a wildcard or a separator, which no DOS name
// holds and which a lax DOS would take as a pattern or a path.
machine::FileControlBlock* make_entry_block(const DirEntry& entry);

// Renames the file of the old block to the new block's name ("?" keeping
// the old character): 0 done, -1 refused (no such file, the new name exists,
// a device name). When done and applied_name is given, it receives the 11
// name and extension bytes the file now has.
int rename_file(machine::FileControlBlock* old_block, const machine::FileControlBlock* new_block,
                char* applied_name = nullptr);

// Deletes the files that the pattern matches ("?" matches any character):
// 0 done, -1 nothing deleted. Only the scratch files at shutdown go this way.
int delete_file(const char* pattern);

// Deletes the one file the block names: 0 done, -1 refused. A block holding
// a wildcard is refused without asking DOS.
int delete_one_file(machine::FileControlBlock* block);

// Opens the destination for writing: a new file is created; for an existing
// one the user chooses Append, Replace, Help or Quit on the command row.
// 1 when open, with *appending set and the random record where writing
// starts; 0 when nothing is to be written (after a message of its own where
// there was a failure). A name holding "?" or "*" names no one file and is
// refused as a file that cannot be created; a file in the directory that
// does not open is refused too. A device (NUL, PRN, CON, ...) is never asked
// about: it is opened as a new file is, and written once from the start, so
// that Append never searches a device for its end. Once the user has chosen,
// and before the file is created, cut or searched for its end, the buffer of
// all memory but slack bytes is taken (allocate_buffer); without room for one
// record the answer is a message and 0, and no file is touched. On 1 the
// caller writes through *buffer and releases it. The transfer area is left
// changed: the caller sets its own before writing.
int open_destination(machine::FileControlBlock* block, const char* menu_line, int16_t* appending, uint16_t slack,
                     CopyBuffer* buffer);

// Sets the block's random record to the append position: the first 1Ah of
// the file's last buffer-full, or its end when that holds none.
void find_text_end(uint8_t* buffer, machine::FileControlBlock* destination, uint16_t size);

// What copy_blocks reports.
constexpr int COPY_DONE = 0;
constexpr int COPY_WRITE_FAILED = 1;  // what fitted stays written
constexpr int COPY_READ_FAILED = 2;   // the source did not open or ended before its size

// Whether the two blocks name one file, however spelled: the same drive (0
// counting as the list's drive), name and extension, or what the machine
// tells is one file (one host file; on the real PC one true name).
bool same_file(const machine::FileControlBlock* a, const machine::FileControlBlock* b);

// Copies the source to the destination from its random record on, then
// closes the destination; a replaced or new file takes the source's date and
// time, an appended one ends where the source's bytes end.
int copy_blocks(uint16_t size, uint8_t* buffer, machine::FileControlBlock* source,
                machine::FileControlBlock* destination, int16_t appending);

// The whole copy of the source block (the caller's) to the typed
// destination, with its question and messages. 1 when the destination was
// opened (the copy ran, perhaps with a write error), 0 otherwise; without
// room for a buffer of one record it says so and touches no file. When the
// destination names a drive, the command row then shows the prompt and that
// drive letter while tables are read again.
int copy_file(machine::FileControlBlock* source, const char* destination, const char* menu_line,
              const char* prompt);

}  // namespace kz
