// The files the demonstration made, so that each pass of it can take them
// away again: every pass then finds the disk as the first pass found it,
// instead of finding its own OFFICE and copies there and standing in the
// destination question. Only files that a command created while the
// demonstration played are noted; a file that was there before, replaced
// or appended to, is the user's and stays, and so is a file that another
// program put under a noted name or wrote since. What tells is the
// directory entry as the tour's writing left it (size, date and time, and
// the version where the machine tells one), checked by delete_one_file
// as the last look before DOS deletes.
#pragma once
#include <cstdint>

#include "kz/files/file_blocks.h"
#include "machine/files.h"

namespace kz {

constexpr uint16_t DEMO_FILES_KEPT = 16;  // a pass of the tour makes five

// Notes the file that the block names, just created where no file was, when
// the demonstration is playing; devices and a full record are passed over.
void note_demo_file(const machine::FileControlBlock* block);
// After a writing of a file ended whole: notes what its directory entry
// holds under the block's name, when that name was noted.
void note_demo_file_written(const machine::FileControlBlock* block);
// The tour's delete of the file the block names: DONE when it was a file
// the tour made in this pass and still stood as the tour's writing left it,
// and is now deleted (and forgotten); otherwise nothing is done and the
// answer is REFUSED (not the tour's) or what delete_one_file answered.
FileChange delete_demo_file(machine::FileControlBlock* block);
// Deletes every file noted that is still as the tour's last writing left it
// (those gone, never written whole, put there by another program or
// written since are passed over), leaves a drive-change notice for each
// drive one was on, and forgets them all.
void remove_demo_files();

}  // namespace kz
