// File handles: a table of slots, each a control block opened with a record
// size of 1 so that a random block read counts bytes, and the window of the
// file that the caller's buffer holds.
#include "runtime/file_handle.h"

#include "runtime/file_name.h"
#include "runtime/memory.h"

namespace runtime {

namespace {

struct FileSlot {
    machine::FileControlBlock block;  // the open file
    uint8_t* buffer;                  // the caller's; null while the slot is free
    uint16_t buffer_bytes;            // its size
    uint32_t buffer_start;            // file position of buffer[0]
    uint16_t valid_bytes;             // bytes of the file the buffer holds
    uint32_t position;                // next byte to read
    machine::FileState opened;        // what the file was when it was opened
    bool opened_known;                // the machine could tell it
};

FileSlot slots[FILE_HANDLES];

FileSlot* slot_of(int16_t handle) {
    if (handle < 1 || handle > FILE_HANDLES) return nullptr;
    FileSlot* slot = &slots[handle - 1];
    return slot->buffer != nullptr ? slot : nullptr;
}

// Reads bytes from the file's position into the transfer area at area. With
// a record size of 1 no record is ever partial: a read that reaches the end
// of the file answers "end of file" with the count of the bytes it did read.
uint16_t transfer(FileSlot* slot, void* area, uint16_t bytes, uint32_t position) {
    machine::dos_set_transfer_area(area);
    slot->block.random_record = position;
    uint16_t records = bytes;
    machine::dos_random_block_read(&slot->block, &records);
    return records;
}

void fill_buffer(FileSlot* slot) {
    slot->buffer_start = slot->position;
    slot->valid_bytes = transfer(slot, slot->buffer, slot->buffer_bytes, slot->position);
}

bool buffered(const FileSlot* slot) {
    return slot->position >= slot->buffer_start && slot->position < slot->buffer_start + slot->valid_bytes;
}

}  // namespace

int16_t file_open(const char* name, uint8_t* buffer, uint16_t buffer_bytes) {
    machine::FileControlBlock block;
    if (control_block_from_name(name, &block, NameUse::ONE_FILE) != NameFault::NONE) return 0;
    return file_open_block(block, buffer, buffer_bytes);
}

// The slot's own copy of the block is opened: DOS knows an open file by the
// block it was opened with. A device name (an entry "CON.TXT" that another
// system left on a disk) is no file: DOS would open the device, and reading
// CON or AUX waits for typed or received bytes.
int16_t file_open_block(const machine::FileControlBlock& block, uint8_t* buffer, uint16_t buffer_bytes) {
    if (names_device(block)) return 0;
    int16_t handle = 1;
    while (handle <= FILE_HANDLES && slots[handle - 1].buffer != nullptr) handle++;
    if (handle > FILE_HANDLES || buffer == nullptr || buffer_bytes == 0) return 0;
    FileSlot* slot = &slots[handle - 1];
    mem_fill(&slot->block, 0, sizeof slot->block);
    slot->block.drive = block.drive;
    mem_copy(slot->block.name, block.name, sizeof block.name + sizeof block.ext);
    if (machine::dos_open(&slot->block) != 0 || opened_device(slot->block)) return 0;
    slot->block.record_size = 1;
    slot->opened_known = machine::dos_file_state(&slot->block, &slot->opened) == 0;
    slot->buffer = buffer;
    slot->buffer_bytes = buffer_bytes;
    slot->buffer_start = 0;
    slot->valid_bytes = 0;
    slot->position = 0;
    return handle;
}

uint16_t file_read(int16_t handle, void* destination, uint16_t bytes) {
    FileSlot* slot = slot_of(handle);
    if (slot == nullptr) return 0;
    auto* out = static_cast<uint8_t*>(destination);
    uint16_t done = 0;
    while (done < bytes) {
        if (!buffered(slot) && bytes - done >= slot->buffer_bytes) {
            uint16_t n = transfer(slot, out + done, static_cast<uint16_t>(bytes - done), slot->position);
            slot->position += n;
            done = static_cast<uint16_t>(done + n);
            break;
        }
        if (!buffered(slot)) fill_buffer(slot);
        if (!buffered(slot)) break;
        uint16_t offset = static_cast<uint16_t>(slot->position - slot->buffer_start);
        uint16_t n = static_cast<uint16_t>(slot->valid_bytes - offset);
        if (n > bytes - done) n = static_cast<uint16_t>(bytes - done);
        mem_copy(out + done, slot->buffer + offset, n);
        slot->position += n;
        done = static_cast<uint16_t>(done + n);
    }
    return done;
}

uint16_t file_read_at(int16_t handle, uint32_t position, void* destination, uint16_t bytes) {
    FileSlot* slot = slot_of(handle);
    return slot != nullptr ? transfer(slot, destination, bytes, position) : 0;
}

bool file_unchanged(int16_t handle) {
    FileSlot* slot = slot_of(handle);
    machine::FileState now;
    if (slot == nullptr || !slot->opened_known || machine::dos_file_state(&slot->block, &now) != 0) return false;
    const machine::FileState& then = slot->opened;
    return now.size == then.size && now.date == then.date && now.time == then.time && now.version == then.version;
}

int16_t file_read_byte(int16_t handle) {
    FileSlot* slot = slot_of(handle);
    if (slot == nullptr) return -1;
    if (!buffered(slot)) fill_buffer(slot);
    if (!buffered(slot)) return -1;
    uint8_t c = slot->buffer[slot->position - slot->buffer_start];
    slot->position++;
    return c;
}

void file_seek(int16_t handle, uint32_t position) {
    FileSlot* slot = slot_of(handle);
    if (slot != nullptr) slot->position = position;
}

uint32_t file_position(int16_t handle) {
    FileSlot* slot = slot_of(handle);
    return slot != nullptr ? slot->position : 0;
}

uint32_t file_size(int16_t handle) {
    FileSlot* slot = slot_of(handle);
    return slot != nullptr ? slot->block.file_size : 0;
}

void file_close(int16_t handle) {
    FileSlot* slot = slot_of(handle);
    if (slot == nullptr) return;
    machine::dos_close(&slot->block);
    slot->buffer = nullptr;
}

}  // namespace runtime
