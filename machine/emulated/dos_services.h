// The emulated PC's DOS services themselves. A program calls them through
// the machine headers' functions of the same names (machine/dos.h,
// machine/files.h, machine/directories.h), which dos_calls.cpp defines: each
// traces the call when the trace is on (dos_trace.h) and has it done here.
// The contracts are those of the machine headers.
#pragma once
#include <cstdint>

#include "machine/directories.h"
#include "machine/files.h"
#include "machine/types.h"

namespace machine::service {

// dos.cpp
void dos_print(const char* dollar_text);
void dos_put_character(uint8_t character);
uint8_t dos_get_default_drive();
void dos_select_drive(uint8_t drive);
bool dos_drive_exists(uint8_t drive);
FarPtr dos_get_vector(uint8_t interrupt_number);
void dos_set_vector(uint8_t interrupt_number, FarPtr handler);
[[noreturn]] void dos_terminate(uint8_t status);

// fcb_search.cpp
void dos_set_transfer_area(void* buffer);
uint8_t dos_search_first(FileControlBlock* block);
uint8_t dos_search_next(FileControlBlock* block);
uint8_t dos_search_first_extended(ExtendedControlBlock* block);
uint8_t dos_search_next_extended(ExtendedControlBlock* block);
uint16_t dos_long_name(const FileControlBlock* block, char* out, uint16_t capacity);

// fcb_files.cpp
uint8_t dos_open(FileControlBlock* block);
uint8_t dos_close(FileControlBlock* block);
uint8_t dos_create(FileControlBlock* block);
uint8_t dos_delete(FileControlBlock* block);
uint8_t dos_rename(FileControlBlock* block);
bool dos_same_file(const FileControlBlock* a, const FileControlBlock* b);
uint8_t dos_replace_file(const FileControlBlock* fresh, const FileControlBlock* place);

// fcb_transfer.cpp
uint8_t dos_random_block_read(FileControlBlock* block, uint16_t* records);
uint8_t dos_random_block_write(FileControlBlock* block, uint16_t* records);
bool dos_disk_space(uint8_t drive, DiskSpace* space);
uint8_t dos_file_state(const FileControlBlock* block, FileState* state);

// directories.cpp
uint8_t dos_get_directory(uint8_t drive, char* path);
uint8_t dos_folder_identity(uint8_t drive, FolderIdentity* identity);
uint8_t dos_set_directory(const char* path);
bool dos_directory_readable(uint8_t drive);
uint8_t dos_make_directory(const char* path);
uint8_t dos_remove_directory(const char* path);
uint8_t dos_move_file(const char* from, const char* to);

}  // namespace machine::service
