// The print spooler on its own: what each timer tick sends to the printer,
// and what installing and removing it do to the tick vector and the mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "host/images.h"
#include "kz/spooler/spooler.h"
#include "machine/memory.h"
#include "machine/emulated/pc.h"

namespace {

constexpr uint16_t BLOCK_OFFSET = 0x3000;  // a block in the heap's part of the segment
// The offset comes first, then the segment: C800:0100.
constexpr machine::FarPtr EARLIER_TICK_HANDLER{0x0100, 0xC800};

class Spooler : public ::testing::Test {
protected:
    // The frame has to be filled in before a test installs the spooler, because the handler and
    // its state are placed by it: in data_segment and below static_end. The counting handler goes
    // into the vector first too, so that it is the one the spooler finds and gives back.
    Spooler() {
        pc.state().frame.data_segment = emulated::PSP_SEGMENT + 0x100;
        pc.state().frame.static_end = host::KZ_STATIC_BYTES;
        pc.install_host_handler(EARLIER_TICK_HANDLER, [this](emulated::Registers&) { earlier_ticks++; });
        pc.set_vector(0x1C, EARLIER_TICK_HANDLER);
    }
    // The body runs before the members are destroyed, so the removal still has a PC to work on. It
    // is also harmless in tests that have removed the spooler themselves.
    ~Spooler() override { kz::remove_spooler(); }

    // Queues text as a block in the data segment.
    void queue(const std::string& text) {
        // The spooler reads from this place as the ticks come, so a second call while bytes are
        // pending would overwrite them before spool_block could refuse. Call it again only when
        // spool_pending is 0.
        auto* block = static_cast<char*>(machine::near_pointer(BLOCK_OFFSET));
        text.copy(block, text.size());
        // A failed ASSERT_EQ returns from this method only, and the test goes on. The length is
        // cut to 16 bits, so the text must be shorter than 65,536 bytes.
        ASSERT_EQ(kz::spool_block(block, static_cast<uint16_t>(text.size())), 1);
    }
    std::string printed() const {
        const emulated::ParallelPrinter& p = pc.state().ports.printer;
        // printed_length goes on counting after the record is full, so without the limit this
        // would read past the end of the record.
        return std::string(reinterpret_cast<const char*>(p.printed),
                           std::min(p.printed_length, emulated::PRINTED_BYTES));
    }
    emulated::ParallelPrinter& printer() { return pc.state().ports.printer; }

    // The order of these members matters: pc holds pointers to state and host, so both are made
    // before it and destroyed after it.
    std::unique_ptr<emulated::PcState> state = std::make_unique<emulated::PcState>();
    emulated::InProcessHost host;
    emulated::EmulatedPc pc{state.get(), &host};
    int earlier_ticks = 0;
};

const std::string FORTY_BYTES = "0123456789abcdefghijklmnopqrstuvwxyzABCD";

TEST_F(Spooler, IdleTicksSendNothing) {
    kz::install_spooler();
    for (int i = 0; i < 3; i++) pc.tick();
    EXPECT_EQ(printer().strobes, 0u);
    EXPECT_EQ(printer().control_bits_seen, 0);
    EXPECT_EQ(kz::spool_error(), 0);
}

TEST_F(Spooler, SendsSixteenBytesATick) {
    kz::install_spooler();
    queue(FORTY_BYTES);
    // Forty bytes go as 16, 16 and 8. The fourth tick finds nothing pending and adds no strobe, so
    // the total stays at 40.
    const uint16_t pending_after[] = {24, 8, 0, 0};
    const size_t printed_after[] = {16, 32, 40, 40};
    for (int tick = 0; tick < 4; tick++) {
        pc.tick();
        EXPECT_EQ(kz::spool_pending(), pending_after[tick]) << "tick " << tick;
        EXPECT_EQ(printed(), FORTY_BYTES.substr(0, printed_after[tick])) << "tick " << tick;
    }
    EXPECT_EQ(printer().strobes, 40u);
    // Every strobe pulse is 0Dh then 0Ch: the printer selected, never initialised
    // and never asked for interrupts.
    EXPECT_EQ(printer().control, 0x0C);
    // 0Dh is 0Ch with bit 0, the strobe, added. Bit 4, which would let the printer interrupt, is
    // not among the bits seen.
    EXPECT_EQ(printer().control_bits_seen, 0x0D);
    EXPECT_EQ(earlier_ticks, 0) << "the tick is not passed on";
}

TEST_F(Spooler, PaperOutSetsTheErrorAndHoldsTheBlock) {
    kz::install_spooler();
    printer().paper_end = true;
    queue("LETTER");
    pc.tick();
    EXPECT_EQ(kz::spool_error(), kz::SPOOL_PAPER_END);
    EXPECT_EQ(kz::spool_pending(), 6);
    pc.tick();
    EXPECT_EQ(printer().strobes, 0u);

    printer().paper_end = false;
    pc.tick();
    EXPECT_EQ(printed(), "LETTER");
    EXPECT_EQ(kz::spool_pending(), 0);
    EXPECT_EQ(kz::spool_error(), kz::SPOOL_PAPER_END) << "the handler never clears the flag";
    kz::remove_spooler();
    kz::install_spooler();
    EXPECT_EQ(kz::spool_error(), 0) << "a new install starts clear";
}

TEST_F(Spooler, BusyPrinterPausesWithoutLoss) {
    kz::install_spooler();
    printer().busy = true;
    queue(FORTY_BYTES);
    pc.tick();
    EXPECT_EQ(printer().strobes, 0u);
    EXPECT_EQ(kz::spool_pending(), 40);

    // Ready for five bytes, then busy again in the middle of the tick.
    printer().busy = false;
    // The printer turns busy within a tick that could send 16 bytes, so the handler has to look at
    // the status before each byte and not once a tick.
    printer().busy_after_bytes = 5;
    pc.tick();
    EXPECT_EQ(printed(), "01234");
    EXPECT_EQ(printer().strobes, 5u) << "no strobe while the printer is busy";

    printer().busy = false;
    // Thirty-five bytes are left, which take three ticks: 16, 16 and 3.
    for (int i = 0; i < 3; i++) pc.tick();
    EXPECT_EQ(printed(), FORTY_BYTES);
    // A busy printer is only a wait and sets no error, unlike paper out.
    EXPECT_EQ(kz::spool_error(), 0);
}

TEST_F(Spooler, QueuesOneBlockAtATime) {
    EXPECT_EQ(kz::spool_block(machine::near_pointer(BLOCK_OFFSET), 4), 0) << "not installed";
    kz::install_spooler();
    queue(FORTY_BYTES);
    // The refused block lies 100 bytes further on, clear of the forty that are pending, and the
    // output at the end shows that nothing of it was sent or kept for later.
    EXPECT_EQ(kz::spool_block(machine::near_pointer(BLOCK_OFFSET + 100), 4), 0);
    // Three ticks empty the first block. Only then may queue use the same place again.
    for (int i = 0; i < 3; i++) pc.tick();
    queue("NEXT");
    pc.tick();
    EXPECT_EQ(printed(), FORTY_BYTES + "NEXT");
}

TEST_F(Spooler, PrinterRecordKeepsTheFirstBytesAndDropsTheRest) {
    kz::install_spooler();
    std::string long_block(emulated::PRINTED_BYTES + 800, 'x');
    // The last byte differs from the rest and lies beyond what the record can hold, so finding it
    // on the data lines shows that the whole block went out and that only the record stopped
    // early.
    long_block.back() = 'z';
    queue(long_block);
    while (kz::spool_pending() != 0) pc.tick();
    EXPECT_EQ(printer().printed_length, long_block.size());
    EXPECT_EQ(printer().data, 'z');
    EXPECT_EQ(printed(), long_block.substr(0, emulated::PRINTED_BYTES));
}

TEST_F(Spooler, HandlerAndStateLieInTheDataSegment) {
    kz::install_spooler();
    const machine::ProgramFrame& frame = pc.state().frame;
    machine::FarPtr entry = pc.vector(0x1C);
    uint16_t state = emulated::placed_state_offset(frame);
    EXPECT_EQ(entry.segment, frame.data_segment);
    // The handler's entry comes first, the state after it, and the state ends at or before
    // static_end. State that reached further would lie in the heap, where an allocated block could
    // overwrite it.
    EXPECT_LT(entry.offset, state);
    EXPECT_LE(state + sizeof(kz::SpoolerState), frame.static_end) << "below the heap";
    queue("AB");
    // Words are stored low byte first: the count 2 is 02 00, and the offset 3000h is 00 30. The
    // bytes are compared before a tick, since one tick would send both characters and change the
    // count.
    const uint8_t expected[] = {2, 0, 0, 0, BLOCK_OFFSET & 0xFF, BLOCK_OFFSET >> 8};
    auto* bytes = static_cast<const uint8_t*>(machine::near_pointer(state));
    EXPECT_TRUE(std::equal(expected, expected + 6, bytes)) << "count 2, no error, read pointer " << BLOCK_OFFSET;
}

struct MaskCase {
    uint8_t before;     // the mask when the spooler is installed
    uint8_t others;     // other bits masked by someone while it is installed
    uint8_t installed;  // the mask while installed, before those changes
    uint8_t after;      // the mask after the removal
};

class SpoolerMask : public Spooler, public ::testing::WithParamInterface<MaskCase> {};

// In the interrupt mask a set bit holds its interrupt back, and bit 7 is IRQ 7. Installing clears
// that bit, B8h to 38h, and the removal puts back that bit alone. In the last case bit 0 is set
// meanwhile, 38h to 39h, and the result is B9h; writing back the whole saved byte would give B8h
// and lose the other change.
TEST_P(SpoolerMask, KeepsAndRestoresTheVectorAndIrq7Bit) {
    const MaskCase& c = GetParam();
    // The mask is set before the installation, which is when the earlier state of bit 7 has to be
    // noted.
    pc.state().ports.pic_mask = c.before;
    kz::install_spooler();
    EXPECT_EQ(pc.state().ports.pic_mask, c.installed);
    EXPECT_NE(pc.vector(0x1C).segment, EARLIER_TICK_HANDLER.segment);
    pc.state().ports.pic_mask |= c.others;
    kz::remove_spooler();
    EXPECT_EQ(pc.state().ports.pic_mask, c.after);
    EXPECT_EQ(pc.vector(0x1C).segment, EARLIER_TICK_HANDLER.segment);
    EXPECT_EQ(pc.vector(0x1C).offset, EARLIER_TICK_HANDLER.offset);
    // Interrupts must be on again after the removal, or no further tick would be served.
    EXPECT_FALSE(pc.state().interrupts_disabled);
    pc.tick();
    EXPECT_EQ(earlier_ticks, 1) << "the earlier handler has the tick again";
    // A second removal must not act on what the first one restored; the fixture's destructor adds
    // one more after it.
    kz::remove_spooler();
    EXPECT_EQ(pc.state().ports.pic_mask, c.after) << "a second removal changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Masks, SpoolerMask,
                         ::testing::Values(MaskCase{0xB8, 0x00, 0x38, 0xB8},   // IRQ 7 was masked
                                           MaskCase{0x38, 0x00, 0x38, 0x38},   // it was not
                                           MaskCase{0xFF, 0x00, 0x7F, 0xFF},
                                           MaskCase{0xB8, 0x01, 0x38, 0xB9})); // other bits stay

}  // namespace
