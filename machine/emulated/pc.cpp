// The emulated PC's state, interrupts, clock and program loader.
#include "machine/emulated/pc.h"

#include "machine/emulated/dos_trace.h"
#include "machine/emulated/file_services.h"

#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace emulated {

namespace {

constexpr machine::FarPtr BIOS_DUMMY_IRET{0xFF53, 0xF000};
// DOS's own handlers of Ctrl-Break and of critical errors.
constexpr machine::FarPtr DOS_BREAK_HANDLER{0x0110, 0x0070};
constexpr machine::FarPtr DOS_CRITICAL_HANDLER{0x0120, 0x0070};
constexpr uint8_t CRITICAL_ABORT = 2;
constexpr machine::FarPtr MODULE_SERVICE_ENTRY{0x0000, 0xD000};

uint32_t linear_of(machine::FarPtr p) { return p.segment * 16u + p.offset; }

}  // namespace

EmulatedPc* detail::current = nullptr;
uint32_t detail::stack_generation = 0;

void detail::no_current_pc() {
    std::fprintf(stderr, "no emulated PC is running\n");
    std::abort();
}

static_assert(std::is_trivially_default_constructible_v<PcState>, "a zeroed state's bytes stay as they are");

PcState* zeroed_state() {
    void* memory = std::calloc(1, sizeof(PcState));
    if (memory == nullptr) {
        std::fprintf(stderr, "no memory for the emulated PC\n");
        std::abort();
    }
    return new (memory) PcState;
}

EmulatedPc::EmulatedPc(PcState* state, PcHost* host, bool state_zeroed)
    : state_(state), host_(host), files_(std::make_unique<FileServices>()) {
    open_dos_trace_from_environment();
    previous_ = detail::current;
    detail::current = this;
    detail::stack_generation++;
    cold_start(state_zeroed);
}

void EmulatedPc::make_current() {
    detail::current = this;
    detail::stack_generation++;
}

EmulatedPc::~EmulatedPc() {
    if (detail::current == this) detail::current = previous_;
    detail::stack_generation++;
}

void EmulatedPc::cold_start(bool state_zeroed) {
    if (!state_zeroed) std::memset(state_, 0, sizeof(PcState));
    state_->equipment = EQUIPMENT_COLOUR;
    state_->cursor_shape = 0x0607;
    state_->default_drive = 2;
    state_->run_state = RunState::NotStarted;
    state_->ports.pic_mask = PIC_MASK_AT_START;
    set_screen_rows(DEFAULT_TEXT_ROWS);
    set_screen_columns(DEFAULT_TEXT_COLUMNS);
    // The BIOS clears both text pages to blanks in the normal attribute.
    for (uint16_t segment : {MONO_SEGMENT, COLOUR_SEGMENT}) {
        uint8_t* page = linear(segment * 16u);
        for (uint32_t i = 0; i < TEXT_MEMORY_BYTES; i += 2) {
            page[i] = ' ';
            page[i + 1] = 0x07;
        }
    }
    // The user timer tick points at the BIOS's lone IRET.
    install_host_handler(BIOS_DUMMY_IRET, [](Registers&) {});
    set_vector(0x1C, BIOS_DUMMY_IRET);
    install_bios_printer(*this);
    install_host_handler(DOS_PROGRAM_RETURN, [](Registers&) {});
    install_host_handler(DOS_BREAK_HANDLER, [this](Registers&) { end(RunState::BreakEnded, 0); });
    install_host_handler(DOS_CRITICAL_HANDLER, [](Registers& regs) {
        regs.ax = static_cast<uint16_t>((regs.ax & 0xFF00) | CRITICAL_ABORT);
    });
    set_vector(0x23, DOS_BREAK_HANDLER);
    set_vector(0x24, DOS_CRITICAL_HANDLER);
}

void EmulatedPc::press_ctrl_break() {
    push_key(0x0000);
    state_->break_pending = true;
}

void EmulatedPc::fail_drive(char letter) {
    int drive = (letter | 0x20) - 'a';
    if (drive >= 0 && drive <= 7) state_->failing_drives |= static_cast<uint8_t>(1 << drive);
}

void EmulatedPc::dos_service_entry() {
    if (!state_->break_pending || state_->run_state != RunState::Running) return;
    state_->break_pending = false;
    Registers regs;
    call_interrupt(0x23, regs);
}

bool EmulatedPc::drive_fails(uint8_t drive) {
    if (drive > 7 || (state_->failing_drives & (1 << drive)) == 0 || state_->run_state != RunState::Running)
        return false;
    Registers regs;
    regs.ax = drive;  // AL: the drive; AH bit 7 clear: a disk error
    regs.di = 0x0002;  // drive not ready
    call_interrupt(0x24, regs);
    if ((regs.ax & 0xFF) == CRITICAL_ABORT) end(RunState::Aborted, 0);
    return true;  // Fail, or a Retry that fails again
}

machine::FarPtr EmulatedPc::terminate_address() {
    machine::FarPtr p;
    std::memcpy(&p, linear(state_->frame.psp_segment * 16u + PSP_TERMINATE_ADDRESS), 4);
    return p;
}

void EmulatedPc::run_terminate_address() {
    machine::FarPtr address = terminate_address();
    if (address.segment == DOS_PROGRAM_RETURN.segment && address.offset == DOS_PROGRAM_RETURN.offset) return;
    if (!has_host_handler(address)) return;
    // The program's routine runs once, as DOS goes there once; an end from
    // inside it goes straight on.
    std::memcpy(linear(state_->frame.psp_segment * 16u + PSP_TERMINATE_ADDRESS), &DOS_PROGRAM_RETURN, 4);
    state_->terminate_runs++;
    Registers regs;
    call_far(address, regs);
}

void EmulatedPc::map_drive(char letter, const std::string& folder) {
    int drive = (letter | 0x20) - 'a';
    if (drive < 0 || drive > 7) return;
    drive_folders_[drive] = folder;
}

void EmulatedPc::set_drive_quota(char letter, uint64_t bytes) {
    int drive = (letter | 0x20) - 'a';
    if (drive >= 0 && drive <= 7) files_->quota_bytes[drive] = static_cast<int64_t>(bytes);
}

void EmulatedPc::report_stand_in_space(char letter) {
    int drive = (letter | 0x20) - 'a';
    if (drive >= 0 && drive <= 7) files_->stand_in_space[drive] = true;
}

void EmulatedPc::cut_file_while_read(char letter, const std::string& host_name, uint64_t bytes) {
    int drive = (letter | 0x20) - 'a';
    if (drive < 0 || drive > 7) return;
    std::string path = std::filesystem::weakly_canonical(drive_folders_[drive] + "/" + host_name).string();
    files_->cut_while_read[path] = bytes;
}

void EmulatedPc::mark_attributes(char letter, const std::string& host_name, uint8_t attributes) {
    int drive = (letter | 0x20) - 'a';
    if (drive < 0 || drive > 7) return;
    constexpr uint8_t MARKABLE = machine::ATTRIBUTE_HIDDEN | machine::ATTRIBUTE_SYSTEM;
    files_->marked_attributes[drive_folders_[drive] + "/" + host_name] = attributes & MARKABLE;
}

void EmulatedPc::set_volume_label(char letter, const std::string& label) {
    int drive = (letter | 0x20) - 'a';
    if (drive < 0 || drive > 7) return;
    DosName name;
    std::memset(name.bytes, ' ', DOS_NAME_BYTES);
    std::memcpy(name.bytes, label.data(), std::min(label.size(), DOS_NAME_BYTES));
    files_->volume_labels[drive] = name;
}

bool EmulatedPc::drive_exists(uint8_t drive) const {
    return drive < 8 && !drive_folders_[drive].empty();
}

void EmulatedPc::lend_file(uint8_t drive, const std::string& dos_name, const std::string& host_path) {
    lent_files_[{drive, dos_name}] = host_path;
}

std::string EmulatedPc::lent_file(uint8_t drive, const std::string& dos_name) const {
    auto found = lent_files_.find({drive, dos_name});
    return found == lent_files_.end() ? std::string() : found->second;
}

uint8_t EmulatedPc::screen_rows() const {
    int rows = state_->memory[BIOS_ROWS_BYTE] + 1;
    return static_cast<uint8_t>(rows > MAX_TEXT_ROWS ? MAX_TEXT_ROWS : rows);
}

void EmulatedPc::set_screen_rows(int rows) {
    if (rows < 1) rows = 1;
    if (rows > MAX_TEXT_ROWS) rows = MAX_TEXT_ROWS;
    state_->memory[BIOS_ROWS_BYTE] = static_cast<uint8_t>(rows - 1);
}

uint8_t EmulatedPc::screen_columns() const {
    int columns = state_->memory[BIOS_COLUMNS_WORD] | state_->memory[BIOS_COLUMNS_WORD + 1] << 8;
    if (columns < DEFAULT_TEXT_COLUMNS) return DEFAULT_TEXT_COLUMNS;
    return static_cast<uint8_t>(columns > MAX_TEXT_COLUMNS ? MAX_TEXT_COLUMNS : columns);
}

// The page keeps what its rows show, each row's cells at their columns
// (the new columns blank), as a terminal keeps its rows when it is made
// wider or narrower; the program lays its screen out anew when it sees it.
void EmulatedPc::set_screen_columns(int columns) {
    if (columns < DEFAULT_TEXT_COLUMNS) columns = DEFAULT_TEXT_COLUMNS;
    if (columns > MAX_TEXT_COLUMNS) columns = MAX_TEXT_COLUMNS;
    int before = screen_columns();
    state_->memory[BIOS_COLUMNS_WORD] = static_cast<uint8_t>(columns);
    state_->memory[BIOS_COLUMNS_WORD + 1] = 0;
    if (before == columns || state_->equipment == 0) return;
    uint8_t* page = text_page();
    auto move_row = [&](int row) {
        uint8_t* to = page + row * columns * 2;
        std::memmove(to, page + row * before * 2, static_cast<size_t>(std::min(before, columns)) * 2);
        for (int c = before; c < columns; c++) {
            to[c * 2] = ' ';
            to[c * 2 + 1] = 0x07;
        }
    };
    if (columns > before) {
        for (int row = MAX_TEXT_ROWS - 1; row >= 0; row--) move_row(row);
    } else {
        for (int row = 0; row < MAX_TEXT_ROWS; row++) move_row(row);
    }
}

void EmulatedPc::push_key(uint16_t key_word) {
    KeyQueue& q = state_->keys;
    if (q.tail - q.head >= KEY_QUEUE_WORDS) return;  // full: the key is lost, as on a PC
    q.words[q.tail % KEY_QUEUE_WORDS] = key_word;
    q.tail++;
}

uint16_t EmulatedPc::peek_key() const {
    const KeyQueue& q = state_->keys;
    return q.words[q.head % KEY_QUEUE_WORDS];
}

uint16_t EmulatedPc::take_key() {
    uint16_t word = peek_key();
    state_->keys.head++;
    return word;
}

void EmulatedPc::tick() {
    state_->ticks = (state_->ticks + 1) % TICKS_PER_DAY;
    state_->ticks_elapsed++;
    if (state_->interrupts_disabled) return;
    Registers regs;
    call_interrupt(0x1C, regs);
}

void EmulatedPc::console_write(char c) {
    if (state_->console_length < CONSOLE_BYTES) state_->console[state_->console_length++] = c;
    teletype(static_cast<uint8_t>(c));
}

void EmulatedPc::install_host_handler(machine::FarPtr where, HostHandler handler) {
    host_handlers_[linear_of(where)] = std::move(handler);
}

bool EmulatedPc::has_host_handler(machine::FarPtr where) const {
    return host_handlers_.count(linear_of(where)) != 0;
}

machine::FarPtr EmulatedPc::vector(uint8_t n) {
    machine::FarPtr p;
    std::memcpy(&p, linear(n * 4u), 4);
    return p;
}

void EmulatedPc::set_vector(uint8_t n, machine::FarPtr p) { std::memcpy(linear(n * 4u), &p, 4); }

void EmulatedPc::call_interrupt(uint8_t n, Registers& regs) { call_far(vector(n), regs); }

void EmulatedPc::call_far(machine::FarPtr where, Registers& regs) {
    auto found = host_handlers_.find(linear_of(where));
    if (found == host_handlers_.end()) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "call to %04X:%04X, where no code is", where.segment,
                      where.offset);
        crash(reason);
    }
    // Copy the handler: it may install others while it runs.
    HostHandler handler = found->second;
    handler(regs);
}

void EmulatedPc::install_printer_entry(machine::FarPtr where, PrinterEntry entry) {
    uint32_t address = linear_of(where);
    for (auto& [at, known] : printer_entries_) {
        if (at == address) {
            known = entry;
            address = 0;
        }
    }
    if (address != 0) printer_entries_.emplace_back(address, entry);
    install_host_handler(where, [this, entry](Registers& regs) {
        regs.set_ah(call_printer_entry(entry, regs.ah(), regs.al(), regs.dx));
    });
}

const PrinterEntry* EmulatedPc::printer_entry_at(machine::FarPtr where) const {
    uint32_t address = linear_of(where);
    for (const auto& [at, entry] : printer_entries_) {
        if (at == address) return &entry;
    }
    return nullptr;
}

// A resident handler's entry code sets the data segment to its own program's
// and gives the caller's back on the way out.
uint8_t EmulatedPc::call_printer_entry(const PrinterEntry& entry, uint8_t function,
                                       uint8_t character, uint16_t printer) {
    uint16_t& data_segment = state_->frame.data_segment;
    uint16_t callers = data_segment;
    if (entry.data_segment != 0) data_segment = entry.data_segment;
    uint8_t status = entry.handler(function, character, printer);
    data_segment = callers;
    return status;
}

void EmulatedPc::install_module_service(uint16_t status) {
    install_host_handler(MODULE_SERVICE_ENTRY, [status](Registers& regs) {
        if (regs.ax == 0) regs.bx = status;
    });
    set_vector(0xF3, MODULE_SERVICE_ENTRY);
}

void EmulatedPc::set_environment(const std::string& name, const std::string& value) {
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
void EmulatedPc::place_environment() {
    uint8_t* environment = linear(ENVIRONMENT_SEGMENT * 16u);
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
    uint8_t* psp = linear(load_segment_ * 16u);
    psp[PSP_ENVIRONMENT] = ENVIRONMENT_SEGMENT & 0xFF;
    psp[PSP_ENVIRONMENT + 1] = ENVIRONMENT_SEGMENT >> 8;
}

void EmulatedPc::place_command_tail(const ProgramImage& image, const std::string& tail) {
    uint8_t length = static_cast<uint8_t>(tail.size() > 126 ? 126 : tail.size());
    uint8_t* psp = linear(load_segment_ * 16u);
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
    std::memcpy(linear(frame.data_segment * 16u + frame.command_tail), psp + 0x80, length + 2u);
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

void EmulatedPc::run(const ProgramImage& image, const std::string& tail) {
    image_ = image;
    if (dos_tracing()) dos_trace_program_load(tail.c_str());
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

void EmulatedPc::end(RunState how, uint8_t status) {
    if (dos_tracing()) dos_calls_ended(ending_text(how));
    if (how != RunState::Crashed) run_terminate_address();
    state_->run_state = how;
    state_->exit_status = status;
    host_->ended(*this);
    std::abort();  // a host's ended() never returns
}

void EmulatedPc::crash(const char* reason) {
    std::snprintf(state_->crash_reason, sizeof state_->crash_reason, "%s", reason);
    end(RunState::Crashed, 0xFF);
}

void EmulatedPc::end_resident(uint16_t paragraphs) {
    state_->resident_paragraphs = paragraphs;
    load_segment_ = static_cast<uint16_t>(load_segment_ + paragraphs);
    end(RunState::Resident, 0);
}

void InProcessHost::idle(EmulatedPc& pc) { pc.tick(); }

void InProcessHost::ended(EmulatedPc& pc) {
    throw ProgramEnded{pc.state().run_state, pc.state().exit_status};
}

}  // namespace emulated

namespace emulated {

ProgramEnded run_in_process(EmulatedPc& pc, const ProgramImage& image, const std::string& tail) {
    try {
        pc.run(image, tail);
    } catch (const ProgramEnded& ended) {
        return ended;
    }
}

}  // namespace emulated
