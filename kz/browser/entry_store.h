// A table's entries, kept in memory beyond the data segment: a few far
// blocks, each of twice the entries of the one before, so that a folder of
// any size takes few of the machine's blocks and is read once, its entries
// appended as the search hands them out. Where no far block can be had, a
// block of the heap stands in for one, as the entries always lived there:
// the first MAX_ENTRIES may take the heap's last bytes, those after them
// leave TABLE_KEEP free, so that a folder larger than memory still leaves
// room to view a file.
//
// An entry is reached by its index through a copy: entry_copy reads it into
// the data segment and entry_store writes a changed copy back.
#pragma once
#include <cstdint>

#include "machine/far_memory.h"

namespace kz {

struct DirEntry;

constexpr uint16_t STORE_BLOCKS = 16;

// The blocks of one table's entries, in index order.
struct EntryStore {
    machine::FarBlock far[STORE_BLOCKS];  // a far block, or NO_FAR_BLOCK where near holds one
    DirEntry* near[STORE_BLOCKS];         // a heap block standing in for a far one; null otherwise
    uint32_t capacity[STORE_BLOCKS];      // entries each block holds
    uint16_t blocks;                      // blocks held
};

// Kept free by heap blocks of entries past the first MAX_ENTRIES, for what
// the user does next with the table shown: view a file (the text buffer and
// the viewer's reserve), copy, show help.
constexpr uint16_t TABLE_KEEP = 10240;

// Makes room for an entry at the index (one past the last held): takes
// another block when the held ones are full, a heap block only where
// near_allowed. False, with nothing taken, when no memory holds one more
// entry.
bool store_room(EntryStore& store, uint32_t index, bool near_allowed);
// Copies the entry at the index into out, or out into the entry.
void entry_copy(const EntryStore& store, uint32_t index, DirEntry* out);
void entry_store(EntryStore& store, uint32_t index, const DirEntry* entry);
// Gives back what holds no entry of the first count: the blocks past them
// and the unused end of a heap block that holds the last of them.
void store_trim(EntryStore& store, uint32_t count);
// Gives every block back; the store holds nothing.
void store_release(EntryStore& store);
// Sorts the first count entries by the order compare gives (negative: the
// first goes first), a merge of sorted runs through a second store where far
// memory holds one, in place otherwise; no entry is ever all in near memory
// at once.
void store_sort(EntryStore& store, uint32_t count, int (*compare)(const DirEntry*, const DirEntry*));

}  // namespace kz
