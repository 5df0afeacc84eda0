// The files the demonstration made, so that each pass of it can take them
// away again: every pass then finds the disk as the first pass found it,
// instead of finding its own OFFICE and copies there and standing in the
// destination question. Only files that a command created while the
// demonstration played are noted; a file that was there before, replaced
// or appended to, is the user's and stays.
#pragma once
#include <cstdint>

#include "machine/files.h"

namespace kz {

constexpr uint16_t DEMO_FILES_KEPT = 16;  // a pass of the tour makes five

// Notes the file that the block names, just created where no file was, when
// the demonstration is playing; devices and a full record are passed over.
void note_demo_file(const machine::FileControlBlock* block);
// Deletes every file noted (those already gone are passed over), leaves a
// drive-change notice for each drive one was on, and forgets them all.
void remove_demo_files();

}  // namespace kz
