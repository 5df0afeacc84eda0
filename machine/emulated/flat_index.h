// An index of records that a vector holds: open addressing over one array
// of slots, each the hash of a record's key and its number in the vector.
// It holds no keys itself, so the owner tells whether a record matches; a
// hash that differs rejects a slot without reading the record. A folder of
// tens of thousands of entries is named through a few of these in the time
// that node-based maps would spend allocating and chasing their nodes.
//
// The slots are filled to at most three quarters, in as many slots as that
// takes (not a power of two): a hash picks its first slot by its high bits
// scaled to the count, and a search moves on slot by slot from there.
#pragma once
#include <cstdint>
#include <vector>

namespace emulated {

class FlatIndex {
public:
    static constexpr uint32_t NONE = UINT32_MAX;

    // Room for this many records without growing again.
    void reserve(size_t records) {
        if (records > capacity()) rebuild(records);
    }
    // Room for this many records more than it holds.
    void reserve_more(size_t records) { reserve(count_ + records); }
    // The number of the record of this hash for which matches(number) holds,
    // or NONE.
    template <class Matches>
    uint32_t find(uint32_t hash, Matches&& matches) const {
        if (slots_.empty()) return NONE;
        for (size_t i = first_slot(hash);; i = next_slot(i)) {
            const Slot& slot = slots_[i];
            if (slot.record == EMPTY) return NONE;
            if (slot.hash == hash && matches(slot.record)) return slot.record;
        }
    }
    // Adds a record whose key the index does not hold yet.
    void insert(uint32_t hash, uint32_t record) {
        if (count_ + 1 > capacity()) rebuild(count_ < MIN_RECORDS ? MIN_RECORDS : count_ * 2);
        place(hash, record);
        count_++;
    }
    // Puts another record in the place of one of the same key.
    void replace(uint32_t hash, uint32_t old_record, uint32_t new_record) {
        if (slots_.empty()) return;
        for (size_t i = first_slot(hash); slots_[i].record != EMPTY; i = next_slot(i)) {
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
    static constexpr size_t MIN_RECORDS = 12;

    struct Slot {
        uint32_t hash;
        uint32_t record;  // EMPTY for a free slot
    };

    size_t capacity() const { return slots_.size() / 4 * 3; }
    size_t first_slot(uint32_t hash) const { return static_cast<size_t>((uint64_t{hash} * slots_.size()) >> 32); }
    size_t next_slot(size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }
    void place(uint32_t hash, uint32_t record) {
        size_t i = first_slot(hash);
        while (slots_[i].record != EMPTY) i = next_slot(i);
        slots_[i] = {hash, record};
    }
    // Slots for `records` at three quarters full, the records placed anew.
    void rebuild(size_t records) {
        size_t size = (records + 2) / 3 * 4;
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
