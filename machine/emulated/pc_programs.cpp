// The emulated PC's program loader and the ways a run ends.
#include "machine/emulated/pc.h"

#include "machine/emulated/dos_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace emulated {

void PcPrograms::press_ctrl_break() {
    whole().push_key(0x0000);
    state_->break_pending = true;
}

void PcPrograms::dos_service_entry() {
    if (!state_->break_pending || state_->run_state != RunState::Running) return;
    state_->break_pending = false;
    Registers regs;
    whole().call_interrupt(0x23, regs);
}

machine::FarPtr PcPrograms::terminate_address() {
    machine::FarPtr p;
    std::memcpy(&p, whole().linear(state_->frame.psp_segment * 16u + PSP_TERMINATE_ADDRESS), 4);
    return p;
}

void PcPrograms::run_terminate_address() {
    machine::FarPtr address = terminate_address();
    if (address.segment == DOS_PROGRAM_RETURN.segment && address.offset == DOS_PROGRAM_RETURN.offset) return;
    if (!whole().has_host_handler(address)) return;
    // The program's routine runs once, as DOS goes there once; an end from
    // inside it goes straight on.
    std::memcpy(whole().linear(state_->frame.psp_segment * 16u + PSP_TERMINATE_ADDRESS), &DOS_PROGRAM_RETURN, 4);
    state_->terminate_runs++;
    Registers regs;
    whole().call_far(address, regs);
}

void PcPrograms::set_environment(const std::string& name, const std::string& value) {
    for (auto& entry : environment_) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    environment_.emplace_back(name, value);
}

// DOS keeps the environment as NAME=value strings, each ended by a NUL, with
// one more NUL after the last; its segment stands at PSP offset 2Ch. A string
// that would not leave room for the closing NUL is left out. After the
// closing NUL, as DOS 3 puts them, come a word count of 1 and the program's
// path, when one was set.
void PcPrograms::place_environment() {
    uint8_t* environment = whole().linear(ENVIRONMENT_SEGMENT * 16u);
    uint32_t used = 0;
    for (const auto& [name, value] : environment_) {
        std::string text = name + "=" + value;
        if (used + text.size() + 2 > ENVIRONMENT_BYTES) continue;
        std::memcpy(environment + used, text.c_str(), text.size() + 1);
        used += static_cast<uint32_t>(text.size() + 1);
    }
    environment[used] = 0;
    bool named = !program_path_.empty() && used + 3 + program_path_.size() + 1 <= ENVIRONMENT_BYTES;
    environment[used + 1] = named ? 1 : 0;
    environment[used + 2] = 0;
    if (named) std::memcpy(environment + used + 3, program_path_.c_str(), program_path_.size() + 1);
    uint8_t* psp = whole().linear(load_segment_ * 16u);
    psp[PSP_ENVIRONMENT] = ENVIRONMENT_SEGMENT & 0xFF;
    psp[PSP_ENVIRONMENT + 1] = ENVIRONMENT_SEGMENT >> 8;
}

void PcPrograms::place_command_tail(const ProgramImage& image, const std::string& tail) {
    uint8_t length = static_cast<uint8_t>(tail.size() > 126 ? 126 : tail.size());
    uint8_t* psp = whole().linear(load_segment_ * 16u);
    psp[0] = 0xCD;  // INT 20h, the way back to DOS
    psp[1] = 0x20;
    std::memcpy(psp + PSP_TERMINATE_ADDRESS, &DOS_PROGRAM_RETURN, 4);
    psp[0x80] = length;
    std::memcpy(psp + 0x81, tail.data(), length);
    psp[0x81 + length] = '\r';

    machine::ProgramFrame& frame = state_->frame;
    frame.psp_segment = load_segment_;
    detail::stack_generation++;
    if (image.com_file) {
        frame.data_segment = load_segment_;
        frame.static_end = static_cast<uint16_t>(0x100 + image.static_bytes);
        frame.command_tail = 0x80;
        state_->stack_top = 0xFFFE;
        return;
    }
    // The .EXE layout of kz: the data segment gets the memory above its start,
    // at most 64 KiB; the tail is copied to its top (length byte, text and CR,
    // padded to an even size) and the stack starts right below it.
    frame.data_segment = static_cast<uint16_t>(load_segment_ + 0x100);
    frame.static_end = image.static_bytes;
    uint32_t paragraphs = memory_top_ > frame.data_segment ? memory_top_ - frame.data_segment : 0;
    uint32_t segment_bytes = paragraphs >= 0x1000 ? 0x10000 : paragraphs * 16;
    uint16_t copied = static_cast<uint16_t>((length + 2 + 1) & ~1u);
    if (segment_bytes < image.static_bytes + copied) crash("not enough memory to load the program");
    frame.command_tail = static_cast<uint16_t>(segment_bytes - copied);
    std::memcpy(whole().linear(frame.data_segment * 16u + frame.command_tail), psp + 0x80, length + 2u);
    state_->stack_top = frame.command_tail;
}

namespace {

// Kept out of line so that its frame marks the bottom of the program's stack.
[[gnu::noinline]] void enter_program(void (*entry)(), uintptr_t* base) {
    *base = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    detail::stack_generation++;
    entry();
}

}  // namespace

void PcPrograms::run(const ProgramImage& image, const std::string& tail) {
    image_ = image;
    if (dos_tracing()) dos_trace_program_load(tail.c_str());
    far_memory_.blocks.clear();
    far_memory_.extended_used = 0;
    place_command_tail(image, tail);
    place_environment();
    state_->run_state = RunState::Running;
    enter_program(image.entry, &stack_base_);
    // A program start-up never returns; if it does, DOS would run off the
    // end of its code.
    crash("the program's entry returned");
}

namespace {

const char* ending_text(RunState how) {
    switch (how) {
        case RunState::Terminated: return "terminated";
        case RunState::BreakEnded: return "break";
        case RunState::Aborted: return "aborted";
        case RunState::Resident: return "resident";
        case RunState::Crashed: return "crashed";
        default: return "stopped";
    }
}

}  // namespace

void PcPrograms::end(RunState how, uint8_t status) {
    if (dos_tracing()) dos_calls_ended(ending_text(how));
    if (how != RunState::Crashed) run_terminate_address();
    state_->run_state = how;
    state_->exit_status = status;
    whole().host().ended(whole());
    std::abort();  // a host's ended() never returns
}

void PcPrograms::crash(const char* reason) {
    std::snprintf(state_->crash_reason, sizeof state_->crash_reason, "%s", reason);
    end(RunState::Crashed, 0xFF);
}

void PcPrograms::end_resident(uint16_t paragraphs) {
    state_->resident_paragraphs = paragraphs;
    load_segment_ = static_cast<uint16_t>(load_segment_ + paragraphs);
    end(RunState::Resident, 0);
}

}  // namespace emulated
