// The DOS services as a program calls them on the emulated PC: while the
// trace is off each call goes straight to its service (dos_services.h);
// while it is on, the call's arguments, then its result, make its line
// (dos_trace.h).
//
// The lines are worked out in routines of their own, so that what a call
// keeps on the host stack while its service runs (and a handler of the
// program's runs inside it) is the same with the trace on or off.
#include <cstdio>
#include <cstring>

#include "machine/directories.h"
#include "machine/dos.h"
#include "machine/emulated/dos_services.h"
#include "machine/emulated/dos_trace.h"
#include "machine/emulated/file_services.h"
#include "machine/emulated/pc.h"
#include "machine/files.h"

namespace emulated {

namespace {

constexpr uint8_t DOS = 0x21;
constexpr size_t NAME_TEXT_BYTES = 4 * 11 + 4;

// DRIVE:NAME.EXT from a drive byte (0: none, the default drive) and the 11
// bytes of name and extension, trailing blanks dropped, in one of two
// static buffers (a rename names two).
const char* name_text(uint8_t drive, const char* name_and_ext) {
    static char buffers[2][NAME_TEXT_BYTES];
    static int next = 0;
    char* out = buffers[next];
    next = (next + 1) % 2;
    size_t length = 0;
    if (drive != 0) {
        out[length++] = static_cast<char>('A' + drive - 1);
        out[length++] = ':';
    }
    auto put = [&](const char* field, int width) {
        while (width > 0 && field[width - 1] == ' ') width--;
        for (int i = 0; i < width; i++) {
            auto c = static_cast<uint8_t>(field[i]);
            if (c <= 0x20 || c >= 0x7F || c == '\\') {
                length += static_cast<size_t>(std::snprintf(out + length, 5, "\\x%02X", c));
            } else {
                out[length++] = static_cast<char>(c);
            }
        }
        return width;
    };
    put(name_and_ext, 8);
    if (std::memcmp(name_and_ext + 8, "   ", 3) != 0) {
        out[length++] = '.';
        put(name_and_ext + 8, 3);
    }
    out[length] = '\0';
    return out;
}

const char* block_text(const machine::FileControlBlock* block) { return name_text(block->drive, block->name); }

const char* drive_text(uint8_t drive) {
    static char text[2];
    if (drive == 0) return "default";
    text[0] = static_cast<char>('A' + drive - 1);
    return text;
}

const char* pointer_text(machine::FarPtr p) {
    static char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", p.segment, p.offset);
    return text;
}

[[gnu::noinline]] void begin_block(uint16_t function, const char* service, const machine::FileControlBlock* block) {
    dos_call_begin(DOS, function, service, "%s", block_text(block));
}

[[gnu::noinline]] void begin_extended(uint16_t function, const char* service, const machine::ExtendedControlBlock* block) {
    dos_call_begin(DOS, function, service, "%s attribute=%02Xh", block_text(&block->block), block->attribute);
}

[[gnu::noinline]] uint8_t end_result(uint8_t result) {
    dos_call_end("%02Xh", result);
    return result;
}

[[gnu::noinline]] void end_done() { dos_call_end("done"); }

// A search's result: the entry found, as the transfer area now holds it.
[[gnu::noinline]] uint8_t end_search(uint8_t result, bool extended) {
    if (result != 0) return end_result(result);
    const uint8_t* area = transfer_area();
    const auto* entry = reinterpret_cast<const machine::SearchRecord*>(
        extended ? area + offsetof(machine::ExtendedSearchRecord, entry) : area);
    const char* found = name_text(0, entry->name);
    if (extended) {
        dos_call_end("00h %s attribute=%02Xh", found, entry->attribute);
    } else {
        dos_call_end("00h %s", found);
    }
    return result;
}

[[gnu::noinline]] uint8_t end_opened(uint8_t result, const machine::FileControlBlock* block) {
    if (result != 0) return end_result(result);
    dos_call_end("00h size=%u", static_cast<unsigned>(block->file_size));
    return result;
}

[[gnu::noinline]] void begin_transfer(uint16_t function, const char* service, const machine::FileControlBlock* block,
                                      uint16_t records) {
    dos_call_begin(DOS, function, service, "%s record=%u size=%u count=%u", block_text(block),
                   static_cast<unsigned>(block->random_record), block->record_size, records);
}

[[gnu::noinline]] uint8_t end_transfer(uint8_t result, uint16_t records) {
    dos_call_end("%02Xh count=%u", result, records);
    return result;
}

using BlockService = uint8_t (*)(machine::FileControlBlock*);
using TransferService = uint8_t (*)(machine::FileControlBlock*, uint16_t*);

// A call on a control block whose result is AL alone.
uint8_t traced_block_call(uint16_t function, const char* name, BlockService service,
                          machine::FileControlBlock* block) {
    begin_block(function, name, block);
    return end_result(service(block));
}

uint8_t traced_search(uint16_t function, const char* name, BlockService service, machine::FileControlBlock* block) {
    begin_block(function, name, block);
    return end_search(service(block), false);
}

using ExtendedService = uint8_t (*)(machine::ExtendedControlBlock*);

uint8_t traced_extended_search(uint16_t function, const char* name, ExtendedService service,
                               machine::ExtendedControlBlock* block) {
    begin_extended(function, name, block);
    return end_search(service(block), true);
}

uint8_t traced_transfer(uint16_t function, const char* name, TransferService service,
                        machine::FileControlBlock* block, uint16_t* records) {
    begin_transfer(function, name, block, *records);
    uint8_t result = service(block, records);
    return end_transfer(result, *records);
}

[[gnu::noinline]] void begin_rename(const machine::FileControlBlock* block) {
    // The new name stands in bytes 17 to 27 of the block, after its drive byte.
    const char* new_name = name_text(0, reinterpret_cast<const char*>(block) + 17);
    dos_call_begin(DOS, 0x17, "rename", "%s %s", block_text(block), new_name);
}

[[gnu::noinline]] void begin_transfer_area(const void* buffer) {
    auto& pc = current_pc();
    const auto* segment = pc.linear(pc.state().frame.data_segment * 16u);
    auto offset = static_cast<const uint8_t*>(buffer) - segment;
    if (offset >= 0 && offset <= 0xFFFF) {
        dos_call_begin(DOS, 0x1A, "set_transfer_area", "DS:%04Xh", static_cast<unsigned>(offset));
    } else {
        dos_call_begin(DOS, 0x1A, "set_transfer_area", "host");
    }
}

[[gnu::noinline]] bool end_disk_space(bool known, const machine::DiskSpace* space) {
    if (!known) {
        dos_call_end("FFh");
    } else {
        dos_call_end("00h cluster=%u free=%u", static_cast<unsigned>(space->cluster_bytes),
                     static_cast<unsigned>(space->free_clusters));
    }
    return known;
}

[[gnu::noinline]] uint8_t end_file_state(uint8_t result, const machine::FileState* state) {
    if (result != 0) return end_result(result);
    dos_call_end("00h size=%u", static_cast<unsigned>(state->size));
    return result;
}

[[gnu::noinline]] void begin_same_file(const machine::FileControlBlock* a, const machine::FileControlBlock* b) {
    const char* first = block_text(a);
    dos_call_begin(DOS, 0x60, "same_file", "%s %s", first, block_text(b));
}

// The real PC deletes the old file (13h) and renames the fresh one to its
// name (17h): one line for the pair.
[[gnu::noinline]] void begin_replace_file(const machine::FileControlBlock* fresh, const machine::FileControlBlock* place) {
    const char* first = block_text(fresh);
    dos_call_begin(DOS, 0x17, "replace_file", "%s %s", first, block_text(place));
}

[[gnu::noinline]] bool end_same_file(bool same) {
    dos_call_end(same ? "same" : "different");
    return same;
}

[[gnu::noinline]] bool end_answer(bool yes) {
    dos_call_end(yes ? "yes" : "no");
    return yes;
}

[[gnu::noinline]] uint16_t end_long_name(uint16_t length, const char* name) {
    if (length == 0) {
        dos_call_end("none");
    } else {
        dos_call_end("%u %s", length, trace_quoted(name, '\0', 128));
    }
    return length;
}

[[gnu::noinline]] void begin_drive(uint16_t function, const char* service, uint8_t drive) {
    dos_call_begin(DOS, function, service, "drive=%s", drive_text(drive));
}

[[gnu::noinline]] uint8_t end_directory(uint8_t result, const char* path) {
    if (result != 0) return end_result(result);
    dos_call_end("00h %s", trace_quoted(path, '\0', machine::DIRECTORY_PATH_BYTES));
    return result;
}

[[gnu::noinline]] void begin_set_directory(const char* path) {
    dos_call_begin(DOS, 0x3B, "set_directory", "%s", trace_quoted(path, '\0', 128));
}

[[gnu::noinline]] void begin_path(uint16_t function, const char* service, const char* path) {
    dos_call_begin(DOS, function, service, "%s", trace_quoted(path, '\0', 128));
}

[[gnu::noinline]] void begin_two_paths(uint16_t function, const char* service, const char* from, const char* to) {
    dos_call_begin(DOS, function, service, "%s %s", trace_quoted(from, '\0', 128), trace_quoted(to, '\0', 128));
}

[[gnu::noinline]] void begin_print(const char* dollar_text) {
    dos_call_begin(DOS, 0x09, "print", "%s", trace_quoted(dollar_text, '$', 64));
}

[[gnu::noinline]] void begin_put_character(uint8_t character) {
    char text[2] = {static_cast<char>(character), '\0'};
    dos_call_begin(DOS, 0x02, "put_character", "%s", trace_quoted(text, '\0', 1));
}

[[gnu::noinline]] uint8_t end_drive(uint8_t drive) {
    dos_call_end("%c", 'A' + drive);
    return drive;
}

[[gnu::noinline]] machine::FarPtr end_vector(machine::FarPtr vector) {
    dos_call_end("%s", pointer_text(vector));
    return vector;
}

[[gnu::noinline]] void begin_set_vector(uint8_t interrupt_number, machine::FarPtr handler) {
    dos_call_begin(DOS, 0x25, "set_vector", "%02Xh %s", interrupt_number, pointer_text(handler));
}

}  // namespace

}  // namespace emulated

namespace machine {

using namespace emulated;

void dos_print(const char* dollar_text) {
    if (!dos_tracing()) [[likely]] return service::dos_print(dollar_text);
    begin_print(dollar_text);
    service::dos_print(dollar_text);
    end_done();
}

void dos_put_character(uint8_t character) {
    if (!dos_tracing()) [[likely]] return service::dos_put_character(character);
    begin_put_character(character);
    service::dos_put_character(character);
    end_done();
}

uint8_t dos_get_default_drive() {
    if (!dos_tracing()) [[likely]] return service::dos_get_default_drive();
    dos_call_begin(DOS, 0x19, "get_default_drive");
    return end_drive(service::dos_get_default_drive());
}

void dos_select_drive(uint8_t drive) {
    if (!dos_tracing()) [[likely]] return service::dos_select_drive(drive);
    dos_call_begin(DOS, 0x0E, "select_drive", "%c", 'A' + drive);
    service::dos_select_drive(drive);
    end_drive(current_pc().state().default_drive);
}

FarPtr dos_get_vector(uint8_t interrupt_number) {
    if (!dos_tracing()) [[likely]] return service::dos_get_vector(interrupt_number);
    dos_call_begin(DOS, 0x35, "get_vector", "%02Xh", interrupt_number);
    return end_vector(service::dos_get_vector(interrupt_number));
}

void dos_set_vector(uint8_t interrupt_number, FarPtr handler) {
    if (!dos_tracing()) [[likely]] return service::dos_set_vector(interrupt_number, handler);
    begin_set_vector(interrupt_number, handler);
    service::dos_set_vector(interrupt_number, handler);
    end_done();
}

void dos_terminate(uint8_t status) {
    if (dos_tracing()) dos_call_begin(DOS, 0x4C, "terminate", "status=%02Xh", status);
    service::dos_terminate(status);
}

void dos_set_transfer_area(void* buffer) {
    if (!dos_tracing()) [[likely]] return service::dos_set_transfer_area(buffer);
    begin_transfer_area(buffer);
    service::dos_set_transfer_area(buffer);
    end_done();
}

uint8_t dos_search_first(FileControlBlock* block) {
    if (!dos_tracing()) [[likely]] return service::dos_search_first(block);
    return traced_search(0x11, "search_first", service::dos_search_first, block);
}

uint8_t dos_search_next(FileControlBlock* block) {
    if (!dos_tracing()) [[likely]] return service::dos_search_next(block);
    return traced_search(0x12, "search_next", service::dos_search_next, block);
}

uint8_t dos_search_first_extended(ExtendedControlBlock* block) {
    if (!dos_tracing()) [[likely]] return service::dos_search_first_extended(block);
    return traced_extended_search(0x11, "search_first", service::dos_search_first_extended, block);
}

uint8_t dos_search_next_extended(ExtendedControlBlock* block) {
    if (!dos_tracing()) [[likely]] return service::dos_search_next_extended(block);
    return traced_extended_search(0x12, "search_next", service::dos_search_next_extended, block);
}

uint16_t dos_long_name(const FileControlBlock* block, char* out, uint16_t capacity) {
    if (!dos_tracing()) [[likely]] return service::dos_long_name(block, out, capacity);
    begin_block(0x714E, "long_name", block);
    return end_long_name(service::dos_long_name(block, out, capacity), out);
}

uint8_t dos_open(FileControlBlock* block) {
    if (!dos_tracing()) [[likely]] return service::dos_open(block);
    begin_block(0x0F, "open", block);
    return end_opened(service::dos_open(block), block);
}

uint8_t dos_close(FileControlBlock* block) {
    if (!dos_tracing()) [[likely]] return service::dos_close(block);
    return traced_block_call(0x10, "close", service::dos_close, block);
}

uint8_t dos_create(FileControlBlock* block) {
    if (!dos_tracing()) [[likely]] return service::dos_create(block);
    return traced_block_call(0x16, "create", service::dos_create, block);
}

uint8_t dos_delete(FileControlBlock* block) {
    if (!dos_tracing()) [[likely]] return service::dos_delete(block);
    return traced_block_call(0x13, "delete", service::dos_delete, block);
}

uint8_t dos_rename(FileControlBlock* block) {
    if (!dos_tracing()) [[likely]] return service::dos_rename(block);
    begin_rename(block);
    return end_result(service::dos_rename(block));
}

bool dos_same_file(const FileControlBlock* a, const FileControlBlock* b) {
    if (!dos_tracing()) [[likely]] return service::dos_same_file(a, b);
    begin_same_file(a, b);
    return end_same_file(service::dos_same_file(a, b));
}

uint8_t dos_replace_file(const FileControlBlock* fresh, const FileControlBlock* place) {
    if (!dos_tracing()) [[likely]] return service::dos_replace_file(fresh, place);
    begin_replace_file(fresh, place);
    return end_result(service::dos_replace_file(fresh, place));
}

uint8_t dos_random_block_read(FileControlBlock* block, uint16_t* records) {
    if (!dos_tracing()) [[likely]] return service::dos_random_block_read(block, records);
    return traced_transfer(0x27, "random_block_read", service::dos_random_block_read, block, records);
}

uint8_t dos_random_block_write(FileControlBlock* block, uint16_t* records) {
    if (!dos_tracing()) [[likely]] return service::dos_random_block_write(block, records);
    return traced_transfer(0x28, "random_block_write", service::dos_random_block_write, block, records);
}

bool dos_disk_space(uint8_t drive, DiskSpace* space) {
    if (!dos_tracing()) [[likely]] return service::dos_disk_space(drive, space);
    begin_drive(0x36, "disk_space", drive);
    return end_disk_space(service::dos_disk_space(drive, space), space);
}

// The real PC tells an open file's state from its directory entry, which
// function 11h finds.
uint8_t dos_file_state(const FileControlBlock* block, FileState* state) {
    if (!dos_tracing()) [[likely]] return service::dos_file_state(block, state);
    begin_block(0x11, "file_state", block);
    return end_file_state(service::dos_file_state(block, state), state);
}

uint8_t dos_get_directory(uint8_t drive, char* path) {
    if (!dos_tracing()) [[likely]] return service::dos_get_directory(drive, path);
    begin_drive(0x47, "get_directory", drive);
    return end_directory(service::dos_get_directory(drive, path), path);
}

// The real PC tells a folder by its true name, function 60h.
uint8_t dos_folder_identity(uint8_t drive, FolderIdentity* identity) {
    if (!dos_tracing()) [[likely]] return service::dos_folder_identity(drive, identity);
    begin_drive(0x60, "folder_identity", drive);
    return end_result(service::dos_folder_identity(drive, identity));
}

uint8_t dos_set_directory(const char* path) {
    if (!dos_tracing()) [[likely]] return service::dos_set_directory(path);
    begin_set_directory(path);
    return end_result(service::dos_set_directory(path));
}

uint8_t dos_make_directory(const char* path) {
    if (!dos_tracing()) [[likely]] return service::dos_make_directory(path);
    begin_path(0x39, "make_directory", path);
    return end_result(service::dos_make_directory(path));
}

uint8_t dos_remove_directory(const char* path) {
    if (!dos_tracing()) [[likely]] return service::dos_remove_directory(path);
    begin_path(0x3A, "remove_directory", path);
    return end_result(service::dos_remove_directory(path));
}

uint8_t dos_move_file(const char* from, const char* to) {
    if (!dos_tracing()) [[likely]] return service::dos_move_file(from, to);
    begin_two_paths(0x56, "move_file", from, to);
    return end_result(service::dos_move_file(from, to));
}

// The real PC asks the drive's IOCTL (4408h), and reads a folder with a
// search for its entries (4Eh).
bool dos_drive_exists(uint8_t drive) {
    if (!dos_tracing()) [[likely]] return service::dos_drive_exists(drive);
    begin_drive(0x4408, "drive_exists", drive);
    return end_answer(service::dos_drive_exists(drive));
}

bool dos_directory_readable(uint8_t drive) {
    if (!dos_tracing()) [[likely]] return service::dos_directory_readable(drive);
    begin_drive(0x4E, "directory_readable", drive);
    return end_answer(service::dos_directory_readable(drive));
}

}  // namespace machine
