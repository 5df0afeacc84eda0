// An index of records that a vector holds: open addressing over one array
// of slots, each the hash of a record's key and its number in the vector.
// It holds no keys itself, so the owner tells whether a record matches; a
// hash that differs rejects a slot without reading the record. A folder of
// tens of thousands of entries is named through a few of these in the time
// that node-based maps would spend allocating and chasing their nodes.
#pragma once
#include <cstdint>
#include <vector>

namespace emulated {

class FlatIndex {
public:
    static constexpr uint32_t NONE = UINT32_MAX;

    // Room for this many records without growing again.
    void reserve(size_t records) {
        if (records * 2 > slots_.size()) rebuild(records * 2);
    }
    // The number of the record of this hash for which matches(number) holds,
    // or NONE.
    template <class Matches>
    uint32_t find(uint32_t hash, Matches&& matches) const {
        if (slots_.empty()) return NONE;
        size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.record == EMPTY) return NONE;
            if (slot.hash == hash && matches(slot.record)) return slot.record;
        }
    }
    // Adds a record whose key the index does not hold yet.
    void insert(uint32_t hash, uint32_t record) {
        if ((count_ + 1) * 2 > slots_.size()) rebuild(slots_.empty() ? MIN_SLOTS : slots_.size() * 2);
        place(hash, record);
        count_++;
    }
    // Puts another record in the place of one of the same key.
    void replace(uint32_t hash, uint32_t old_record, uint32_t new_record) {
        size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask; slots_[i].record != EMPTY; i = (i + 1) & mask) {
            if (slots_[i].record == old_record) {
                slots_[i].record = new_record;
                return;
            }
        }
    }
    void clear() {
        slots_.clear();
        count_ = 0;
    }

private:
    static constexpr uint32_t EMPTY = NONE;
    static constexpr size_t MIN_SLOTS = 16;

    struct Slot {
        uint32_t hash;
        uint32_t record;  // EMPTY for a free slot
    };

    void place(uint32_t hash, uint32_t record) {
        size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i].record != EMPTY) i = (i + 1) & mask;
        slots_[i] = {hash, record};
    }
    // A power of two of at least `wanted` slots, the records placed anew.
    void rebuild(size_t wanted) {
        size_t size = MIN_SLOTS;
        while (size < wanted) size *= 2;
        std::vector<Slot> old(size, Slot{0, EMPTY});
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.record != EMPTY) place(slot.hash, slot.record);
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;  // records placed
};

}  // namespace emulated
