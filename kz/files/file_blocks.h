// File names as DOS file control blocks: a typed or built name made into a
// control block, and rename and delete through such blocks.
//
// A control block comes from the heap (37 bytes, zero-filled) and is released
// by whoever asked for it.
#pragma once
#include <cstdint>

#include "machine/files.h"
#include "runtime/file_name.h"

namespace kz {

// The largest 32-bit size: a file size of 4 GiB or more (DOS cannot hold
// more, and cannot tell it from a file one byte short of 4 GiB), and a total
// that reached 4 GiB. Sums saturate there and never wrap.
constexpr uint32_t SIZE_SATURATED = 0xFFFFFFFF;
constexpr uint16_t NAME_FIELD_BYTES = 8;
constexpr uint16_t EXT_FIELD_BYTES = 3;

// A new zero-filled control block, or null when memory is short.
machine::FileControlBlock* new_control_block();
// A name the program builds ("D:NAME.EXT", drive and extension optional,
// "?" a template) as a control block; null when the text is refused
// (runtime/file_name.h) or memory is short.
machine::FileControlBlock* make_control_block(const char* text);

// The message that tells why a typed name was refused.
const char* name_fault_message(runtime::NameFault fault);
// A name the user typed as a control block: null when it is refused or
// memory is short, after a message on row 24 that says why (menu_line is
// put back after it). Rename, Copy and the viewer's block put all take
// their names through this one check.
machine::FileControlBlock* make_typed_block(const char* text, runtime::NameUse use, const char* menu_line);

// What rename_file and delete_one_file answer: DONE; REFUSED; CHANGED when
// the file under the name is no longer the one listed (nothing was done).
enum class FileChange : uint8_t { DONE, REFUSED, CHANGED };

// Renames the file of the old block to the new block's name ("?" keeping
// the old character). REFUSED: no such file, the new name exists as an
// entry of any kind, a device name, a read-only file. CHANGED when listed
// is given and the file under the old name is not of that state (size,
// date, time and, where the machine tells one, version: another file put
// there, or this one written since). When done and applied_name is given,
// it receives the 11 name and extension bytes the file now has.
FileChange rename_file(machine::FileControlBlock* old_block, const machine::FileControlBlock* new_block,
                const machine::FileState* listed, char* applied_name = nullptr);

// Deletes the files that the pattern matches ("?" matches any character):
// false when nothing was deleted. Only the scratch files at shutdown go this way.
bool delete_file(const char* pattern);

// Deletes the one file the block names, with rename_file's answers. A block holding a wildcard, and a file that is
// read-only, hidden, system or no file at all, are refused without asking
// DOS. A null listed deletes whatever file has the name. The tour's delete
// passes the entry its writing left (kz/files/demo_files.h).
FileChange delete_one_file(machine::FileControlBlock* block, const machine::FileState* listed);

}  // namespace kz
