// Buffered file handles over the control-block services: the handle table,
// reads across the buffer's edge, runs read straight through, seeking, and
// names that name no file.
#include <string>

#include "machine/memory.h"
#include "runtime/file_handle.h"
#include "tests/harness/temp_folder.h"
#include "tests/units/emulated_fixture.h"

namespace {

class FileHandles : public units::EmulatedFixture {
protected:
    FileHandles() {
        pc().map_drive('C', folder.path());
        pc().map_drive('D', other.path());
        pc().set_default_drive(2);
        std::string text;
        // Byte i of the file is the letter i % 26, so a test can work out the letter expected at
        // any offset.
        for (int i = 0; i < 1000; i++) text += static_cast<char>('A' + i % 26);
        folder.write("TEXT.DAT", text);
        other.write("OTHER.TXT", "on drive D");
    }

    // Buffers in the data segment, where the transfer area lies.
    static uint8_t* buffer(int n) { return static_cast<uint8_t*>(machine::near_pointer(static_cast<uint16_t>(0x4000 + n * 0x1000))); }

    // Members are built before the constructor's body runs, so both paths exist when the drives
    // are mapped.
    harness::TempFolder folder, other;
};

TEST_F(FileHandles, ReadsAcrossTheBufferEdgeAndSeeks) {
    int16_t h = runtime::file_open("text.dat", buffer(0), 64);
    ASSERT_GT(h, 0);
    EXPECT_EQ(runtime::file_size(h), 1000u);
    std::string got;
    // Bytes come back as 0 to 255 and the end as -1, so the result must stay an int16_t until it
    // has been tested.
    for (int16_t c; (c = runtime::file_read_byte(h)) >= 0;) got += static_cast<char>(c);
    ASSERT_EQ(got.size(), 1000u);
    EXPECT_EQ(got.substr(60, 8), "IJKLMNOP") << "bytes 60 to 67 span two fillings of the buffer";
    EXPECT_EQ(runtime::file_read_byte(h), -1);

    // Offset 25 is Z and 26 starts the alphabet again. Ten bytes on, the position is 35, and 35 %
    // 26 is 9, the letter J that the next run starts with.
    runtime::file_seek(h, 25);
    char run[300];
    EXPECT_EQ(runtime::file_read(h, run, 10), 10u);
    EXPECT_EQ(std::string(run, 10), "ZABCDEFGHI");
    EXPECT_EQ(runtime::file_position(h), 35u);
    auto* direct = reinterpret_cast<char*>(buffer(1));
    EXPECT_EQ(runtime::file_read(h, direct, 200), 200u) << "a run longer than the buffer";
    EXPECT_EQ(direct[0], 'J');
    // The run began at offset 35, so its last byte is at 35 + 199 = 234.
    EXPECT_EQ(direct[199], got[234]);
    runtime::file_seek(h, 990);
    // Only 10 of the 1000 bytes are left from 990; a short count marks the end, and the next read
    // gives 0.
    EXPECT_EQ(runtime::file_read(h, run, 100), 10u);
    EXPECT_EQ(runtime::file_read(h, run, 100), 0u);
    runtime::file_seek(h, 5000);
    EXPECT_EQ(runtime::file_read_byte(h), -1);
    runtime::file_close(h);
    EXPECT_EQ(runtime::file_read_byte(h), -1) << "a closed handle reads nothing";
}

TEST_F(FileHandles, HandlesRunFromOneAndAreGivenBackOnClose) {
    int16_t handles[runtime::FILE_HANDLES];
    for (int i = 0; i < runtime::FILE_HANDLES; i++) {
        handles[i] = runtime::file_open(i % 2 ? "D:OTHER.TXT" : "TEXT.DAT", buffer(i), 128);
        EXPECT_EQ(handles[i], i + 1);
    }
    EXPECT_EQ(runtime::file_open("TEXT.DAT", buffer(5), 128), 0) << "no handle is free";
    // Reading two handles in turn shows that each keeps its own file and buffer.
    EXPECT_EQ(runtime::file_read_byte(handles[1]), 'o');
    EXPECT_EQ(runtime::file_read_byte(handles[2]), 'A');
    runtime::file_close(handles[2]);
    // The handle just closed is given out again. handles[2] still holds 3, so the loop below
    // closes this file as well.
    EXPECT_EQ(runtime::file_open("D:OTHER.TXT", buffer(5), 128), 3);
    for (int16_t h : handles) runtime::file_close(h);
    EXPECT_EQ(runtime::file_read_byte(0), -1);
}

TEST_F(FileHandles, NamesOfNoFileAreRefused) {
    // The names fail for different reasons: no such file, an unmapped drive, a blank or a tab, no
    // name at all, a wildcard that would fit TEXT.DAT, and a path.
    for (const char* name :
         {"MISSING.TXT", "E:TEXT.DAT", "Q:TEXT.DAT", "TE XT.DAT", "TEXT.D\tT", "", "TEXT.?AT", "\\TEXT.DAT"}) {
        EXPECT_EQ(runtime::file_open(name, buffer(0), 128), 0) << name;
    }
}

}  // namespace
