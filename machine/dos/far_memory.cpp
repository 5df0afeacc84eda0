// Far memory on the real PC: conventional blocks from DOS's allocation
// services (functions 48h and 49h), then extended blocks from the XMS driver
// where one is there (interrupt 2Fh, AX=4300h, entry from AX=4310h).
//
// DOS gives a .EXE all the memory there is, so nothing is left to allocate
// until the program gives back what lies above its data segment: the first
// request does that once, with function 4Ah on the program's own block.
//
// The XMS move (function 0Bh) takes even lengths only: an odd copy moves its
// even part, then its last byte through a word whose second byte is read
// first, which is why an extended block is taken one byte longer than asked.
#include "machine/dos/interrupt.h"
#include "machine/dos/program_frame.h"
#include "machine/far_memory.h"

namespace machine {

namespace {

constexpr uint16_t MAX_BLOCKS = 32;
constexpr uint16_t SEGMENT_PARAGRAPHS = 0x1000;
constexpr uint16_t PSP_MEMORY_TOP = 2;   // PSP word: the paragraph after the program's memory
constexpr uint16_t PIECE_BYTES = 0x8000; // a conventional copy moves at most this much at once
constexpr uint32_t KIB = 1024;

struct Block {
    uint8_t kind;       // FREE, CONVENTIONAL or EXTENDED
    uint16_t place;     // conventional: its segment; extended: the driver's handle
    uint32_t bytes;     // as asked
};
constexpr uint8_t FREE = 0;
constexpr uint8_t CONVENTIONAL = 1;
constexpr uint8_t EXTENDED = 2;

// The XMS move record, read by the driver at DS:SI.
struct [[gnu::packed]] XmsMove {
    uint32_t length;
    uint16_t source_handle;   // 0: source_offset is a real-mode segment:offset
    uint32_t source_offset;
    uint16_t target_handle;
    uint32_t target_offset;
};
static_assert(sizeof(XmsMove) == 16);

Block blocks[MAX_BLOCKS];
bool started;
FarPtr xms_entry;   // 0000:0000 without a driver

// Gives back what lies above the data segment's 64 KiB, and finds the driver.
void start_far_memory() {
    started = true;
    ProgramFrame frame = dos::loaded_frame;
    uint16_t top = dos::far_read_word({PSP_MEMORY_TOP, frame.psp_segment});
    uint16_t end = frame.data_segment + SEGMENT_PARAGRAPHS;
    if (top > end) {
        dos::Registers r;
        r.ax = 0x4A00;
        r.bx = static_cast<uint16_t>(end - frame.psp_segment);
        asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tint $0x21\n\tpopw %%es"
                     : "+a"(r.ax), "+b"(r.bx)
                     : "r"(frame.psp_segment)
                     : "cc", "memory");
    }
    dos::Registers r;
    r.ax = 0x4300;
    dos::call_interrupt<0x2F>(r);
    if (dos::low(r.ax) != 0x80) return;
    uint16_t segment, offset;
    asm volatile("pushw %%es\n\tint $0x2F\n\tmovw %%es, %w1\n\tpopw %%es"
                 : "=b"(offset), "=r"(segment)
                 : "a"(0x4310)
                 : "cc", "memory");
    xms_entry = {offset, segment};
}

// A call of the XMS driver with AH = function; AX and BX, DX come back.
uint16_t call_xms(uint8_t function, uint16_t* dx, uint16_t si = 0) {
    uint16_t ax = static_cast<uint16_t>(function << 8);
    uint16_t bx = 0;
    asm volatile("pushw %%bp\n\tlcallw *%[entry]\n\tpopw %%bp"
                 : "+a"(ax), "+b"(bx), "+d"(*dx), "+S"(si)
                 : [entry] "m"(xms_entry)
                 : "cx", "di", "cc", "memory");
    return ax;
}

bool has_xms() { return !is_null(xms_entry); }

FarBlock hand_out(uint8_t kind, uint16_t place, uint32_t bytes) {
    for (uint16_t i = 0; i < MAX_BLOCKS; i++) {
        if (blocks[i].kind != FREE) continue;
        blocks[i] = {kind, place, bytes};
        return static_cast<FarBlock>(i + 1);
    }
    return NO_FAR_BLOCK;
}

bool free_slot() {
    for (const Block& b : blocks) {
        if (b.kind == FREE) return true;
    }
    return false;
}

uint16_t allocate_conventional(uint32_t bytes) {
    uint32_t paragraphs = (bytes + 15) / 16;
    if (paragraphs > 0xFFFF) return 0;
    dos::Registers r;
    r.ax = 0x4800;
    r.bx = static_cast<uint16_t>(paragraphs);
    return dos::call_interrupt_failed<0x21>(r) ? 0 : r.ax;
}

uint16_t allocate_extended(uint32_t bytes) {
    uint32_t kib = (bytes + 1 + KIB - 1) / KIB;
    if (!has_xms() || kib > 0xFFFF) return 0;
    auto dx = static_cast<uint16_t>(kib);
    return call_xms(0x09, &dx) == 1 ? dx : 0;
}

void xms_move(XmsMove& move) {
    uint16_t dx = 0;
    call_xms(0x0B, &dx, dos::offset_of(&move));
}

uint32_t linear_of(const void* pointer) {
    FarPtr p = dos::far_address_of(pointer);
    return uint32_t{p.segment} << 16 | p.offset;
}

// Copies between the data segment and an extended block; to_block says which way.
void extended_copy(const Block& b, uint32_t offset, void* near, uint16_t bytes, bool to_block) {
    uint32_t even = bytes & ~1u;
    XmsMove move{};
    if (even != 0) {
        if (to_block) {
            move = {even, 0, linear_of(near), b.place, offset};
        } else {
            move = {even, b.place, offset, 0, linear_of(near)};
        }
        xms_move(move);
    }
    if ((bytes & 1u) == 0) return;
    uint8_t word[2];
    uint32_t last = offset + even;
    move = {2, b.place, last, 0, linear_of(word)};
    xms_move(move);
    auto* tail = static_cast<uint8_t*>(near) + even;
    if (!to_block) {
        *tail = word[0];
        return;
    }
    word[0] = *tail;
    move = {2, 0, linear_of(word), b.place, last};
    xms_move(move);
}

void conventional_copy(const Block& b, uint32_t offset, void* near, uint16_t bytes, bool to_block) {
    auto* p = static_cast<uint8_t*>(near);
    while (bytes != 0) {
        uint16_t piece = bytes < PIECE_BYTES ? bytes : PIECE_BYTES;
        FarPtr far{static_cast<uint16_t>(offset & 15), static_cast<uint16_t>(b.place + (offset >> 4))};
        if (to_block) {
            dos::far_move(far, dos::far_address_of(p), piece);
        } else {
            dos::far_move(dos::far_address_of(p), far, piece);
        }
        p += piece;
        offset += piece;
        bytes = static_cast<uint16_t>(bytes - piece);
    }
}

void copy(FarBlock block, uint32_t offset, void* near, uint16_t bytes, bool to_block) {
    const Block& b = blocks[block - 1];
    if (b.kind == EXTENDED) {
        extended_copy(b, offset, near, bytes, to_block);
    } else {
        conventional_copy(b, offset, near, bytes, to_block);
    }
}

}  // namespace

FarBlock far_allocate(uint32_t bytes) {
    if (!started) start_far_memory();
    if (!free_slot()) return NO_FAR_BLOCK;
    uint16_t segment = allocate_conventional(bytes);
    if (segment != 0) return hand_out(CONVENTIONAL, segment, bytes);
    uint16_t handle = allocate_extended(bytes);
    if (handle != 0) return hand_out(EXTENDED, handle, bytes);
    return NO_FAR_BLOCK;
}

void far_release(FarBlock block) {
    if (block == NO_FAR_BLOCK || block > MAX_BLOCKS) return;
    Block& b = blocks[block - 1];
    if (b.kind == CONVENTIONAL) {
        uint16_t ax = 0x4900;
        asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tint $0x21\n\tpopw %%es"
                     : "+a"(ax)
                     : "r"(b.place)
                     : "cc", "memory");
    } else if (b.kind == EXTENDED) {
        uint16_t dx = b.place;
        call_xms(0x0A, &dx);
    }
    b = {};
}

void far_release_all() {
    for (uint16_t i = 0; i < MAX_BLOCKS; i++) far_release(static_cast<FarBlock>(i + 1));
}

// Function 48h with the most paragraphs answers with the largest block in
// BX; the driver's function 08h with the largest free extended block in KiB.
uint32_t far_largest() {
    if (!started) start_far_memory();
    if (!free_slot()) return 0;
    dos::Registers r;
    r.ax = 0x4800;
    r.bx = 0xFFFF;
    uint32_t largest = dos::call_interrupt_failed<0x21>(r) ? uint32_t{r.bx} * 16 : 0;
    if (has_xms()) {
        uint16_t dx = 0;
        uint32_t kib = call_xms(0x08, &dx);
        uint32_t extended = kib > 0 ? kib * KIB - 1 : 0;
        if (extended > largest) largest = extended;
    }
    return largest;
}

void far_read(FarBlock block, uint32_t offset, void* destination, uint16_t bytes) {
    copy(block, offset, destination, bytes, false);
}

void far_write(FarBlock block, uint32_t offset, const void* source, uint16_t bytes) {
    copy(block, offset, const_cast<void*>(source), bytes, true);
}

}  // namespace machine
