// A table's entries in far blocks.
//
// Blocks grow by doubling (each new one holds as many entries as all before
// it), so that 100,000 entries take a dozen blocks and the real PC's few
// block handles suffice; when memory holds no block that large, a smaller
// one down to FIRST_ENTRIES is taken, and then a heap block, whose unused
// end store_trim gives back once the folder is read.
//
// The sort never holds the entries near: runs of RUN_ENTRIES are sorted in a
// heap buffer and written back, then merged pass by pass into a second store
// and back, each merge holding one entry of each side. A second store's far
// memory is taken only for the sort and given back after it; without it the
// entries are shell-sorted in place, slower but in no memory of its own.
#include "kz/browser/entry_store.h"

#include "kz/browser/dir_table.h"
#include "kz/core/heap.h"
#include "runtime/memory.h"

namespace kz {

namespace {

constexpr uint32_t FIRST_ENTRIES = 256;
constexpr uint16_t NEAR_ENTRIES = 4;      // the smallest heap block
constexpr uint16_t NEAR_MOST = 1024;      // the largest
constexpr uint16_t RUN_ENTRIES = 16;

uint32_t held_entries(const EntryStore& store) {
    uint32_t total = 0;
    for (uint16_t b = 0; b < store.blocks; b++) total += store.capacity[b];
    return total;
}

// The block that holds the index, and the index inside it.
uint16_t locate(const EntryStore& store, uint32_t* index) {
    uint16_t b = 0;
    while (*index >= store.capacity[b]) *index -= store.capacity[b++];
    return b;
}

bool take_far_block(EntryStore& store, uint32_t wanted) {
    for (uint32_t entries = wanted; entries >= FIRST_ENTRIES; entries /= 2) {
        machine::FarBlock block = machine::far_allocate(entries * sizeof(DirEntry));
        if (block == machine::NO_FAR_BLOCK) continue;
        store.far[store.blocks] = block;
        store.near[store.blocks] = nullptr;
        store.capacity[store.blocks++] = entries;
        return true;
    }
    return false;
}

void hand_near_block(EntryStore& store, uint32_t entries) {
    store.far[store.blocks] = machine::NO_FAR_BLOCK;
    store.near[store.blocks] = static_cast<DirEntry*>(allocate_raw(static_cast<uint16_t>(entries * sizeof(DirEntry))));
    store.capacity[store.blocks++] = entries;
}

// A block that reaches past the first MAX_ENTRIES leaves TABLE_KEEP; one
// of the rest of them alone may take the last bytes.
bool take_near_block(EntryStore& store, uint32_t index, uint32_t wanted) {
    uint32_t largest = largest_allocation();
    for (uint32_t entries = wanted < NEAR_MOST ? wanted : NEAR_MOST; entries >= NEAR_ENTRIES; entries /= 2) {
        uint32_t keep = index + entries > uint32_t(MAX_ENTRIES) ? TABLE_KEEP : 0;
        if (largest < entries * sizeof(DirEntry) + BLOCK_HEADER + keep) continue;
        hand_near_block(store, entries);
        return true;
    }
    uint32_t rest = index < uint32_t(MAX_ENTRIES) ? MAX_ENTRIES - index : 0;
    if (rest == 0 || largest < rest * sizeof(DirEntry) + BLOCK_HEADER) return false;
    hand_near_block(store, rest);
    return true;
}

void sort_runs(EntryStore& store, uint32_t count, int (*compare)(const DirEntry*, const DirEntry*), uint16_t run) {
    auto* buffer = static_cast<DirEntry*>(allocate_raw(run * sizeof(DirEntry)));
    for (uint32_t lo = 0; lo < count; lo += run) {
        uint16_t n = count - lo < run ? static_cast<uint16_t>(count - lo) : run;
        for (uint16_t i = 0; i < n; i++) entry_copy(store, lo + i, &buffer[i]);
        for (uint16_t i = 1; i < n; i++) {
            DirEntry moving = buffer[i];
            uint16_t j = i;
            for (; j > 0 && compare(&buffer[j - 1], &moving) > 0; j--) buffer[j] = buffer[j - 1];
            buffer[j] = moving;
        }
        for (uint16_t i = 0; i < n; i++) entry_store(store, lo + i, &buffer[i]);
    }
    release(buffer);
}

// Merges each pair of sorted runs of width entries of from into to.
void merge_pass(const EntryStore& from, EntryStore& to, uint32_t count, uint32_t width,
                int (*compare)(const DirEntry*, const DirEntry*)) {
    DirEntry a, b;
    for (uint32_t lo = 0; lo < count; lo += 2 * width) {
        uint32_t mid = count - lo > width ? lo + width : count;
        uint32_t hi = count - mid > width ? mid + width : count;
        uint32_t i = lo, j = mid, k = lo;
        if (i < mid) entry_copy(from, i, &a);
        if (j < hi) entry_copy(from, j, &b);
        while (i < mid || j < hi) {
            if (j >= hi || (i < mid && compare(&a, &b) <= 0)) {
                entry_store(to, k++, &a);
                if (++i < mid) entry_copy(from, i, &a);
            } else {
                entry_store(to, k++, &b);
                if (++j < hi) entry_copy(from, j, &b);
            }
        }
    }
}

template <typename T> void swap_values(T& a, T& b) {
    T kept = a;
    a = b;
    b = kept;
}

void shell_sort(EntryStore& store, uint32_t count, int (*compare)(const DirEntry*, const DirEntry*)) {
    DirEntry moving, other;
    for (uint32_t gap = count / 2; gap > 0; gap /= 2) {
        for (uint32_t i = gap; i < count; i++) {
            entry_copy(store, i, &moving);
            uint32_t j = i;
            for (; j >= gap; j -= gap) {
                entry_copy(store, j - gap, &other);
                if (compare(&other, &moving) <= 0) break;
                entry_store(store, j, &other);
            }
            if (j != i) entry_store(store, j, &moving);
        }
    }
}

}  // namespace

bool store_room(EntryStore& store, uint32_t index, bool near_allowed) {
    uint32_t held = held_entries(store);
    if (index < held) return true;
    if (store.blocks == STORE_BLOCKS) return false;
    uint32_t wanted = held < FIRST_ENTRIES ? FIRST_ENTRIES : held;
    return take_far_block(store, wanted) || (near_allowed && take_near_block(store, index, wanted));
}

void entry_copy(const EntryStore& store, uint32_t index, DirEntry* out) {
    uint16_t b = locate(store, &index);
    if (store.near[b] != nullptr) {
        *out = store.near[b][index];
    } else {
        machine::far_read(store.far[b], index * sizeof(DirEntry), out, sizeof(DirEntry));
    }
}

void entry_store(EntryStore& store, uint32_t index, const DirEntry* entry) {
    uint16_t b = locate(store, &index);
    if (store.near[b] != nullptr) {
        store.near[b][index] = *entry;
    } else {
        machine::far_write(store.far[b], index * sizeof(DirEntry), entry, sizeof(DirEntry));
    }
}

void store_trim(EntryStore& store, uint32_t count) {
    uint16_t kept = 0;
    uint32_t held = 0;
    while (held < count) held += store.capacity[kept++];
    for (uint16_t b = kept; b < store.blocks; b++) {
        if (store.near[b] != nullptr) release(store.near[b]);
        machine::far_release(store.far[b]);
    }
    store.blocks = kept;
    if (kept == 0 || store.near[kept - 1] == nullptr) return;
    uint32_t used = store.capacity[kept - 1] - (held - count);
    shrink_block(store.near[kept - 1], static_cast<uint16_t>(used * sizeof(DirEntry)));
    store.capacity[kept - 1] = used;
}

void store_release(EntryStore& store) { store_trim(store, 0); }

void store_sort(EntryStore& store, uint32_t count, int (*compare)(const DirEntry*, const DirEntry*)) {
    if (count < 2) return;
    EntryStore other{};
    bool merged = true;
    for (uint32_t held = 0; merged && held < count; held = held_entries(other)) merged = store_room(other, held, false);
    if (!merged) {
        store_release(other);
        shell_sort(store, count, compare);
        return;
    }
    uint16_t run = largest_allocation() >= RUN_ENTRIES * sizeof(DirEntry) + BLOCK_HEADER ? RUN_ENTRIES : 1;
    if (run > 1) sort_runs(store, count, compare, run);
    EntryStore* from = &store;
    EntryStore* to = &other;
    for (uint32_t width = run; width < count; width *= 2) {
        merge_pass(*from, *to, count, width, compare);
        EntryStore* swap = from;
        from = to;
        to = swap;
    }
    // The sorted entries stand in the blocks of `from`: the store takes
    // those and `other` the rest, swapped field by field, since a copy of a
    // whole store would double this frame.
    if (from != &store) {
        for (uint16_t b = 0; b < STORE_BLOCKS; b++) {
            swap_values(store.far[b], other.far[b]);
            swap_values(store.near[b], other.near[b]);
            swap_values(store.capacity[b], other.capacity[b]);
        }
        swap_values(store.blocks, other.blocks);
    }
    store_release(other);
}

}  // namespace kz
