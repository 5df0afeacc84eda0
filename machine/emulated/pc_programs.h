// The emulated PC's program start and end: the loader (command tail,
// environment, the program's memory and far memory), and every way a run
// ends (exit, stay resident, crash, Ctrl-Break), with the program's own
// terminate address.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "machine/emulated/pc_state.h"
#include "machine/resident.h"

namespace emulated {

class EmulatedPc;

// What the loader needs to know of a program.
struct ProgramImage {
    void (*entry)();        // the program's start-up, which never returns
    uint16_t static_bytes;  // size of its static data in the data segment
    bool com_file;          // .COM layout: data segment = PSP segment, origin 100h
    // For a program that stays resident: where its resident part lies, and
    // the initial contents of its front (the data block that DOS would load
    // from the file), which the loader copies to resident.start.
    machine::ResidentLayout resident{};
    const void* resident_data = nullptr;
    uint16_t resident_data_bytes = 0;
};

// The blocks that machine/far_memory.h hands out: conventional ones are
// paragraphs between the end of the program's memory and the top of
// conventional memory, extended ones live in host memory within the pool's
// bytes. A handle is its index in blocks, plus one.
struct FarBlockRecord {
    bool held = false;
    bool extended = false;
    uint16_t segment = 0;          // conventional: its first paragraph
    uint32_t bytes = 0;            // its size as asked
    std::vector<uint8_t> data;     // extended: its bytes
};

constexpr uint32_t DEFAULT_EXTENDED_BYTES = 64u << 20;

struct FarMemory {
    uint32_t extended_bytes = DEFAULT_EXTENDED_BYTES;  // the pool's size
    uint32_t extended_used = 0;                        // of it, in held blocks
    std::vector<FarBlockRecord> blocks;
};

class PcPrograms {
public:
    explicit PcPrograms(PcState* state) : state_(state) {}

    // The program's environment: NAME=value strings laid down at start, in
    // the order set; setting a name again replaces its value.
    void set_environment(const std::string& name, const std::string& value);
    // The program's own file as DOS 3 names it after the environment
    // ("D:\KZ.EXE"); none unless set.
    void set_program_path(const std::string& path) { program_path_ = path; }
    // The extended-memory pool that machine/far_memory.h draws on once the
    // conventional memory above the program is taken: DEFAULT_EXTENDED_BYTES
    // unless set; 0 is a PC without an XMS driver.
    void set_extended_memory(uint32_t bytes) { far_memory_.extended_bytes = bytes; }
    // Far memory's blocks and what they hold (machine/emulated/far_memory.cpp).
    FarMemory& far_memory() { return far_memory_; }

    // Loads the program with the command tail and runs it; returns never.
    [[noreturn]] void run(const ProgramImage& image, const std::string& tail);
    // Ends the run: records how and tells the host.
    [[noreturn]] void end(RunState how, uint8_t status);
    [[noreturn]] void crash(const char* reason);
    // The stay-resident exit: keeps the paragraphs from the PSP's start and
    // loads the next program above them, as DOS does.
    [[noreturn]] void end_resident(uint16_t paragraphs);
    // From now on a program gets only this many paragraphs from its PSP on,
    // as when a resident program holds all the memory but those.
    void hold_memory(uint16_t paragraphs_left) { memory_top_ = static_cast<uint16_t>(load_segment_ + paragraphs_left); }
    // The paragraph where conventional memory ends for the program now.
    uint16_t memory_top() const { return memory_top_; }
    // The image of the program loaded last.
    const ProgramImage& image() const { return image_; }

    // DOS's own ways out. Ctrl-Break puts 0000h into the key buffer as the
    // BIOS does; DOS acts on it at the program's next DOS service (as with
    // BREAK ON) through interrupt 23h, whose DOS handler ends the program.
    void press_ctrl_break();
    // Called by the DOS services on entry: Ctrl-Break is acted on here.
    void dos_service_entry();
    // The address at PSP offset 0Ah, where DOS goes when the program ends.
    machine::FarPtr terminate_address();

    // Host stack address at the program's entry: the base of the stack model.
    uintptr_t stack_base() const { return stack_base_; }

private:
    EmulatedPc& whole();  // the PC this is part of
    // Goes to the program's own terminate address, when it set one, as DOS
    // does after every end but a crash.
    void run_terminate_address();
    void place_command_tail(const ProgramImage& image, const std::string& tail);
    void place_environment();

    PcState* state_;
    std::vector<std::pair<std::string, std::string>> environment_;
    std::string program_path_;
    ProgramImage image_{};
    uint16_t load_segment_ = PSP_SEGMENT;
    uint16_t memory_top_ = MEMORY_TOP;
    FarMemory far_memory_;
    uintptr_t stack_base_ = 0;
};

}  // namespace emulated
