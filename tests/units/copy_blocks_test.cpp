// The append position and the block copy through small buffers, so that the
// piece boundaries fall inside the files.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kz/browser/file_ops.h"
#include "kz/browser/dir_table.h"
#include "kz/screen/screen.h"
#include "kz/core/heap.h"
#include "tests/harness/keys.h"
#include "tests/harness/temp_folder.h"
#include "tests/harness/text_end_cases.h"
#include "tests/units/drive_fixture.h"
#include "tests/units/emulated_fixture.h"

namespace {

class CopyBlocks : public units::EmulatedFixture {
protected:
    CopyBlocks() {
        pc().map_drive('A', folder_.path());
        pc().set_default_drive(0);
        kz::start_heap(0x1000, state().stack_top);
        kz::memory_available = 0x8000;
    }

    void write(const std::string& name, const std::string& bytes) { folder_.write(name, bytes); }
    std::string read(const std::string& name) { return folder_.read(name); }

    // An open control block of the file, released at the end of the test.
    machine::FileControlBlock* opened(const char* name) {
        machine::FileControlBlock* block = kz::make_control_block(name);
        EXPECT_EQ(machine::dos_open(block), 0) << name;
        return block;
    }

    uint8_t buffer_[16] = {};
    harness::TempFolder folder_;
};

constexpr uint16_t PIECE = 4;

// The append position is the first 1Ah of the file's last 128 bytes, or its
// end: a mark before them is data, and the buffer the memory gives (from one
// byte to more than the file) never changes the answer.
TEST_F(CopyBlocks, AppendPositionIsTheMarkInTheLastRecordWhateverTheBuffer) {
    const uint16_t buffers[] = {1, 3, 4, 127, 128, 129, 1000, 30000};
    for (const harness::TextEndCase& c : harness::text_end_cases()) {
        SCOPED_TRACE(c.name);
        write("OLD.TXT", c.bytes());
        for (uint16_t size : buffers) {
            SCOPED_TRACE(size);
            auto* buffer = static_cast<uint8_t*>(kz::allocate_raw(size));
            ASSERT_NE(buffer, nullptr);
            machine::FileControlBlock* block = opened("OLD.TXT");
            kz::find_text_end(buffer, block, size);
            EXPECT_EQ(block->random_record, c.text_end);
            EXPECT_EQ(block->record_size, 1);
            kz::release(block);
            kz::release(buffer);
        }
    }
    for (const std::string short_text : {"", "ab\x1a", "\x1a" "abc", "abcd"}) {
        SCOPED_TRACE(short_text);
        write("OLD.TXT", short_text);
        machine::FileControlBlock* block = opened("OLD.TXT");
        kz::find_text_end(buffer_, block, PIECE);
        EXPECT_EQ(block->random_record, short_text.find('\x1a') == std::string::npos ? short_text.size()
                                                                                          : short_text.find('\x1a'));
        kz::release(block);
    }
}

TEST_F(CopyBlocks, CopiesEveryPieceAndCarriesTheSourcesTime) {
    for (const std::string text : {"", "abc", "abcdefgh", "abcdefghij"}) {
        SCOPED_TRACE(text);
        write("SRC.TXT", text);
        units::set_host_mtime(folder_.file("SRC.TXT"), units::local_time(1987, 12, 24, 13, 45, 58));
        machine::FileControlBlock* source = opened("SRC.TXT");
        machine::FileControlBlock* destination = kz::make_control_block("DST.TXT");
        ASSERT_EQ(machine::dos_create(destination), 0);
        EXPECT_EQ(kz::copy_blocks(PIECE, buffer_, source, destination, false), kz::CopyResult::DONE);
        EXPECT_EQ(read("DST.TXT"), text);
        EXPECT_EQ(units::host_mtime(folder_.found("DST.TXT")), units::local_time(1987, 12, 24, 13, 45, 58));
        kz::release(source);
        kz::release(destination);
    }
}

TEST_F(CopyBlocks, AppendStartsAtTheRandomRecord) {
    write("SRC.TXT", "123456789");
    write("DST.TXT", "old\x1a");
    machine::FileControlBlock* source = opened("SRC.TXT");
    machine::FileControlBlock* destination = opened("DST.TXT");
    kz::find_text_end(buffer_, destination, PIECE);
    EXPECT_EQ(kz::copy_blocks(PIECE, buffer_, source, destination, true), kz::CopyResult::DONE);
    EXPECT_EQ(read("DST.TXT"), "old123456789");
    kz::release(source);
    kz::release(destination);
}

// After the close the destination's directory entry must hold the size
// where writing ended: a write that DOS reported as done but that came up
// short (DOSBox on a full disk) is caught there. A created file that was not
// written whole is deleted again; an appended one is cut back to its old text.
TEST_F(CopyBlocks, ADestinationNotWrittenWholeIsUndone) {
    struct Case {
        const char* name;
        int16_t appending;
        uint32_t claimed_end;  // where the writes are taken to have ended
        bool write_failed;
        bool whole;
        const char* left;  // the file afterwards, or null when it is gone
    };
    const Case cases[] = {
        {"written whole", 0, 3, false, true, "abc"},
        {"short but reported done", 0, 5, false, false, nullptr},
        {"a write that failed", 0, 3, true, false, nullptr},
        {"appended whole", 1, 6, false, true, "oldabc"},
        {"appended short", 1, 9, false, false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder_.found("DST.TXT"));
        machine::FileControlBlock* destination = nullptr;
        uint32_t start = 0;
        if (c.appending != 0) {
            write("dst.txt", "old\x1a");  // the host name kz gave the file before
            destination = opened("DST.TXT");
            kz::find_text_end(buffer_, destination, PIECE);
            start = destination->random_record;
        } else {
            destination = kz::make_control_block("DST.TXT");
            ASSERT_EQ(machine::dos_create(destination), 0);
        }
        destination->record_size = 1;
        std::memcpy(buffer_, "abc", 3);
        machine::dos_set_transfer_area(buffer_);
        uint16_t count = 3;
        ASSERT_EQ(machine::dos_random_block_write(destination, &count), 0);
        uint16_t none = 0;
        machine::dos_random_block_write(destination, &none);
        machine::dos_close(destination);
        destination->random_record = c.claimed_end;
        EXPECT_EQ(kz::destination_whole(destination, c.appending, start, c.write_failed), c.whole);
        if (c.left == nullptr) {
            EXPECT_FALSE(folder_.exists("DST.TXT"));
        } else {
            EXPECT_EQ(read("DST.TXT"), c.left);
        }
        kz::release(destination);
    }
}

// The copy with only so many bytes free beyond its two control blocks: a
// buffer of one record still copies exactly; with none, a message, and no
// file is created or cut.
TEST_F(CopyBlocks, ALittleMemoryCopiesThroughASmallBufferNoneTouchesNoFile) {
    const std::string source(1000, 's');
    struct Case {
        uint16_t spare;       // bytes free once the control blocks are made
        bool existing;        // DEST.TXT is there (620 bytes): R is chosen
        bool copied;
    };
    const Case cases[] = {{0, true, false}, {0, false, false}, {2 + kz::BLOCK_HEADER, true, true},
                          {2 + kz::BLOCK_HEADER, false, true}, {600, true, true}};
    kz::init_video_config();
    kz::drive_name[0] = 'A';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spare);
        SCOPED_TRACE(c.existing);
        write("SOURCE.TXT", source);
        std::filesystem::remove(folder_.found("DEST.TXT"));
        if (c.existing) write("dest.txt", std::string(620, 'd'));  // as kz names the file it makes
        kz::start_heap(0x1000, state().stack_top);
        // The source's block is the caller's; the destination's is made by the copy.
        machine::FileControlBlock* source_block = kz::make_control_block("A:SOURCE.TXT");
        constexpr uint16_t CONTROL_BLOCK = 38 + kz::BLOCK_HEADER;
        void* rest = kz::allocate_raw(static_cast<uint16_t>(kz::largest_allocation() - CONTROL_BLOCK - c.spare -
                                                             kz::BLOCK_HEADER));
        ASSERT_NE(rest, nullptr);
        kz::memory_available = 0x8000;  // an estimate far above the truth
        if (c.existing) pc().push_key(harness::key_word_for('r'));
        if (!c.copied) pc().push_key(static_cast<uint16_t>(harness::Key::Esc));
        kz::Copied opened = kz::copy_file(source_block, "A:DEST.TXT", "F1% First File%", "Destination Filename : ");
        EXPECT_EQ(opened, c.copied ? kz::Copied::WHOLE : kz::Copied::NOTHING);
        if (c.copied) {
            EXPECT_EQ(read("DEST.TXT"), source);
        } else if (c.existing) {
            EXPECT_EQ(read("DEST.TXT"), std::string(620, 'd'));
        } else {
            EXPECT_FALSE(folder_.exists("DEST.TXT"));
        }
        EXPECT_EQ(state().keys.head, state().keys.tail) << "every key was read";
    }
}

}  // namespace
