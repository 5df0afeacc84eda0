// The heap: first fit, splitting, merging, the block mark and the estimate
// memory_available, checked against a simple model of the segment.
#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "kz/core/heap.h"
#include "kz/startup/startup.h"
#include "machine/memory.h"
#include "tests/units/emulated_fixture.h"
#include "tests/units/free_list.h"

namespace {

// Bytes between the stack's position and the heap's limit below it.
uint16_t stack_space() { return static_cast<uint16_t>(machine::stack_pointer() - kz::stack_limit); }

constexpr uint16_t STATIC_END = 0x1000;

using Block = units::FreeBlock;

class Heap : public units::EmulatedFixture {
protected:
    Heap() {
        kz::start_heap(STATIC_END, state().stack_top);
        kz::memory_available = 0;
    }

    static uint16_t header_of(void* p) { return static_cast<uint16_t>(machine::near_offset(p) - kz::BLOCK_HEADER); }
    static uint16_t size_of(void* p) { return static_cast<kz::BlockHeader*>(p)[-1].size; }

    static std::vector<Block> free_blocks() { return units::free_blocks(); }

    // The reserve that kz's main makes at start-up.
    static void reserve() { kz::reserve_heap(); }
};

TEST_F(Heap, ReserveLeavesOneFreeBlockOfMemoryAvailable) {
    reserve();
    auto blocks = free_blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].offset, STATIC_END);
    EXPECT_EQ(blocks[0].size, kz::memory_available);
    EXPECT_EQ(kz::stack_limit, STATIC_END + 4 + blocks[0].size + kz::HEAP_GUARD);
    EXPECT_EQ(kz::stack_limit, kz::stack_ceiling);
    EXPECT_EQ(stack_space(), kz::STACK_RESERVE);
    EXPECT_EQ(kz::largest_allocation(), kz::memory_available);
}

// The stack keeps its reserve whatever depth it has when a request comes:
// the heap that has used up its free block does not grow into it.
TEST_F(Heap, TheHeapNeverGrowsIntoTheStackReserve) {
    reserve();
    void* all = kz::allocate(kz::memory_available);
    uint16_t limit = kz::stack_limit;
    ASSERT_GT(stack_space(), 2 * kz::HEAP_GUARD);
    EXPECT_EQ(kz::allocate_raw(2), nullptr);
    EXPECT_EQ(kz::grow_heap(4), 0);
    EXPECT_EQ(kz::stack_limit, limit);
    EXPECT_EQ(kz::largest_allocation(), 0);
    kz::release(all);
}

// Without a reserve made, the room up to the ceiling can be had by growing.
TEST_F(Heap, LargestAllocationCountsTheRoomBelowTheCeiling) {
    uint16_t room = static_cast<uint16_t>(kz::stack_ceiling - kz::stack_limit - kz::BLOCK_HEADER);
    EXPECT_EQ(kz::largest_allocation(), room);
    uint16_t before = kz::memory_available;
    EXPECT_NE(kz::allocate_raw(room), nullptr);
    EXPECT_EQ(kz::allocate_raw(2), nullptr);
    kz::memory_available = before;
}

// A buffer of the estimate less the slack, or the most that can be had, or
// none; a refusal takes nothing and leaves the estimate alone.
TEST_F(Heap, BufferIsTheEstimateLessSlackOrTheMostThereIs) {
    struct Case {
        uint16_t free_bytes;  // the one free block
        uint16_t estimate;    // memory_available when the buffer is asked for
        uint16_t slack, minimum;
        uint16_t expected;    // 0: no buffer
    };
    const Case cases[] = {
        {20000, 20000, 1200, 1, 18800},  // as much as the estimate less the slack
        {20000, 1000, 1200, 1, 20000},   // the estimate within the slack: all there is
        {20000, 1201, 1200, 1, 20000},   // the estimate just past the slack: all there is, not 1 byte
        {1300, 1300, 1200, 1, 1300},     // little to spare: all of it, not the 100 bytes past the slack
        {2400, 2400, 1200, 1, 1200},     // the estimate less the slack from twice the slack on
        {600, 5000, 1200, 1, 600},       // an estimate above the truth: all there is
        {2, 2, 1200, 1, 2},              // one record's room
        {2, 2, 1200, 4, 0},              // less than the minimum
        {0, 0, 1200, 1, 0},              // nothing free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free_bytes);
        kz::start_heap(STATIC_END, state().stack_top);
        void* block = kz::allocate_raw(c.free_bytes);
        kz::stack_ceiling = kz::stack_limit;  // no room to grow
        if (c.free_bytes != 0) kz::release(block);
        kz::memory_available = c.estimate;
        auto before = free_blocks();
        uint16_t size = 0;
        void* buffer = kz::allocate_buffer(c.slack, c.minimum, &size);
        if (c.expected == 0) {
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(free_blocks(), before);
            EXPECT_EQ(kz::memory_available, c.estimate);
            continue;
        }
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(size, c.expected);
        EXPECT_GE(size_of(buffer), size);
        kz::release(buffer);
        EXPECT_EQ(free_blocks(), before);
    }
}

TEST_F(Heap, OddRequestsAreMadeEven) {
    reserve();
    uint16_t before = kz::memory_available;
    void* p = kz::allocate(5);
    EXPECT_EQ(size_of(p), 6);
    EXPECT_EQ(kz::memory_available, before - 6);
}

TEST_F(Heap, ExactFitPlusHeaderLeavesAnEmptyFreeBlockThatMergesLater) {
    void* a = kz::allocate(20);
    void* b = kz::allocate(40);
    void* c = kz::allocate(20);
    kz::release(b);  // a free block of 40 between a and c
    void* d = kz::allocate(36);
    EXPECT_EQ(free_blocks(), (std::vector<Block>{{static_cast<uint16_t>(header_of(d) + 40), 0}}));
    kz::release(c);  // c follows the empty block: they merge
    EXPECT_EQ(free_blocks(), (std::vector<Block>{{static_cast<uint16_t>(header_of(d) + 40), 24}}));
    kz::release(a);
    kz::release(d);
    EXPECT_EQ(free_blocks(), (std::vector<Block>{{STATIC_END, 20 + 4 + 36 + 4 + 24}}));
}

TEST_F(Heap, BlockTwoBytesLargerIsTakenWhole) {
    void* a = kz::allocate(22);
    void* guard = kz::allocate(2);
    kz::release(a);
    void* b = kz::allocate(20);
    EXPECT_EQ(b, a);
    EXPECT_EQ(size_of(b), 22);
    EXPECT_TRUE(free_blocks().empty());
    kz::release(guard);
}

TEST_F(Heap, AdjacentReleasesMergeInEitherOrder) {
    for (bool forward : {true, false}) {
        void* a = kz::allocate(10);
        void* b = kz::allocate(30);
        void* guard = kz::allocate(2);
        kz::release(forward ? a : b);
        kz::release(forward ? b : a);
        EXPECT_EQ(free_blocks(), (std::vector<Block>{{header_of(a), 10 + 4 + 30}}));
        kz::release(guard);
        // All three merge; the next round starts from one free block again.
        EXPECT_EQ(free_blocks().size(), 1u);
    }
}

TEST_F(Heap, RequestsThatCannotBeMetReturnNull) {
    reserve();
    // Larger than the free block and than the room left below the stack.
    EXPECT_EQ(kz::allocate_raw(static_cast<uint16_t>(kz::memory_available + kz::STACK_RESERVE)), nullptr);
    EXPECT_EQ(kz::allocate_raw(65535), nullptr);
    EXPECT_EQ(kz::allocate_raw(65534), nullptr);
    // The estimate is lowered also by a failed request, but never below 0.
    EXPECT_EQ(kz::memory_available, 0);
    EXPECT_NE(kz::allocate_raw(100), nullptr);
}

TEST_F(Heap, AllocateZeroedFillsWithZeros) {
    auto* p = static_cast<uint8_t*>(kz::allocate_raw(37));
    std::fill(p, p + 38, 0xAA);
    kz::release(p);
    auto* q = static_cast<uint8_t*>(kz::allocate_zeroed(1, 37));
    EXPECT_TRUE(std::all_of(q, q + 37, [](uint8_t b) { return b == 0; }));
}

TEST_F(Heap, WrongBlockMarkEndsTheProgramWithFree) {
    void* a = kz::allocate(10);
    kz::release(a);
    try {
        kz::release(a);
        FAIL() << "a second release returned";
    } catch (const emulated::ProgramEnded& e) {
        EXPECT_EQ(e.how, emulated::RunState::Terminated);
        EXPECT_EQ(e.status, kz::FATAL_EXIT_STATUS);
    }
    EXPECT_EQ(std::string(state().console, state().console_length), "FREE\r\n");
}

// A simple model of the segment: free intervals in address order, the
// first that fits is taken, the break grows when none does.
class Model {
public:
    explicit Model(uint16_t heap_start) : break_(heap_start) {}

    uint16_t allocate(uint16_t n) {
        n += n & 1;
        for (auto it = free_.begin(); it != free_.end(); ++it) {
            auto [offset, size] = *it;
            if (size < n) continue;
            free_.erase(it);
            if (size >= n + 4) {
                free_[static_cast<uint16_t>(offset + 4 + n)] = static_cast<uint16_t>(size - n - 4);
                used_[offset] = n;
            } else {
                used_[offset] = size;
            }
            return offset;
        }
        // A free block that ends at the break grows into the new space.
        if (!free_.empty()) {
            auto last = std::prev(free_.end());
            if (last->first + 4 + last->second == break_) {
                uint16_t offset = last->first;
                break_ = static_cast<uint16_t>(offset + 4 + n);
                free_.erase(last);
                used_[offset] = n;
                return offset;
            }
        }
        uint16_t offset = break_;
        break_ = static_cast<uint16_t>(break_ + 4 + n);
        used_[offset] = n;
        return offset;
    }

    void release(uint16_t offset) {
        uint16_t size = used_.at(offset);
        used_.erase(offset);
        free_[offset] = size;
        auto it = free_.find(offset);
        if (it != free_.begin()) {
            auto before = std::prev(it);
            if (before->first + 4 + before->second == offset) {
                before->second = static_cast<uint16_t>(before->second + 4 + size);
                free_.erase(it);
                it = before;
            }
        }
        auto after = std::next(it);
        if (after != free_.end() && it->first + 4 + it->second == after->first) {
            it->second = static_cast<uint16_t>(it->second + 4 + after->second);
            free_.erase(after);
        }
    }

    std::vector<Block> free_blocks() const {
        std::vector<Block> blocks;
        for (auto [o, s] : free_) blocks.push_back({o, s});
        return blocks;
    }
    uint16_t size_of(uint16_t offset) const { return used_.at(offset); }

private:
    uint16_t break_;
    std::map<uint16_t, uint16_t> free_;
    std::map<uint16_t, uint16_t> used_;
};

TEST_F(Heap, RandomSequencesMatchTheModel) {
    std::mt19937 random(1987);
    for (int round = 0; round < 20; round++) {
        kz::start_heap(STATIC_END, state().stack_top);
        Model model(STATIC_END);
        std::vector<void*> live;
        for (int step = 0; step < 400; step++) {
            bool give_back = !live.empty() && random() % 5 < 2;
            if (give_back) {
                size_t i = random() % live.size();
                kz::release(live[i]);
                model.release(header_of(live[i]));
                live.erase(live.begin() + static_cast<long>(i));
            } else {
                auto n = static_cast<uint16_t>(random() % (random() % 4 == 0 ? 600 : 40));
                void* p = kz::allocate_raw(n);
                ASSERT_NE(p, nullptr);
                uint16_t expected = model.allocate(n);
                ASSERT_EQ(header_of(p), expected) << "round " << round << " step " << step;
                ASSERT_EQ(size_of(p), model.size_of(expected));
                live.push_back(p);
            }
            ASSERT_EQ(free_blocks(), model.free_blocks()) << "round " << round << " step " << step;
        }
    }
}

// Memory given back comes back whole: a long random sequence of requests
// and releases, with blocks held across it and the heap grown on the way,
// that gives everything back leaves as large a piece as there was at the
// start, with or without the start-up reserve.
TEST_F(Heap, EverythingGivenBackComesBackWhole) {
    std::mt19937 random(2024);
    for (bool reserved : {false, true}) {
        SCOPED_TRACE(reserved);
        kz::start_heap(STATIC_END, state().stack_top);
        if (reserved) reserve();
        uint16_t at_start = kz::largest_allocation();
        std::vector<void*> live;
        for (int step = 0; step < 20000; step++) {
            bool give_back = !live.empty() && (random() % 9 < 4 || live.size() > 300);
            if (give_back) {
                size_t i = random() % live.size();
                kz::release(live[i]);
                live.erase(live.begin() + static_cast<long>(i));
                continue;
            }
            auto n = static_cast<uint16_t>(random() % (random() % 8 == 0 ? 3000 : 60));
            if (void* p = kz::allocate_raw(n)) live.push_back(p);
        }
        while (!live.empty()) {
            kz::release(live.back());
            live.pop_back();
        }
        EXPECT_EQ(kz::largest_allocation(), at_start);
        void* whole = kz::allocate_raw(at_start);
        EXPECT_NE(whole, nullptr);
        if (whole != nullptr) kz::release(whole);
    }
}

// A block given back at the heap's end and the room beyond it are one piece.
TEST_F(Heap, AFreeBlockAtTheBreakGrowsIntoTheRoomBeyond) {
    uint16_t room = kz::largest_allocation();
    void* a = kz::allocate_raw(100);
    void* b = kz::allocate_raw(200);
    kz::release(b);
    EXPECT_EQ(kz::largest_allocation(), room - 104);
    void* big = kz::allocate_raw(static_cast<uint16_t>(room - 104));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(header_of(big), header_of(a) + 104) << "the freed block grew";
    kz::release(big);
    kz::release(a);
    EXPECT_EQ(kz::largest_allocation(), room);
}

}  // namespace
