// The emulated PC's state, memory, interrupts and console; its parts are pc_*.cpp.
#include "machine/emulated/pc.h"

#include "machine/emulated/dos_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace emulated {

namespace {

constexpr machine::FarPtr BIOS_DUMMY_IRET{0xFF53, 0xF000};
// DOS's own handlers of Ctrl-Break and of critical errors.
constexpr machine::FarPtr DOS_BREAK_HANDLER{0x0110, 0x0070};
constexpr machine::FarPtr DOS_CRITICAL_HANDLER{0x0120, 0x0070};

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
    : PcDrives(state), PcScreen(state), PcKeyboard(state), PcPrinters(state), PcPrograms(state),
      state_(state), host_(host) {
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

void InProcessHost::idle(EmulatedPc& pc) { pc.tick(); }

void InProcessHost::ended(EmulatedPc& pc) {
    throw ProgramEnded{pc.state().run_state, pc.state().exit_status};
}

ProgramEnded run_in_process(EmulatedPc& pc, const ProgramImage& image, const std::string& tail) {
    try {
        pc.run(image, tail);
    } catch (const ProgramEnded& ended) {
        return ended;
    }
}

}  // namespace emulated
