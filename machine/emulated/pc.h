// The emulated PC: a PC of the 1980s kept in host memory, behind the machine
// services that the programs call.
//
// Its plain state is one record, PcState (pc_state.h), which the host places
// where it likes. What is not plain data lives in EmulatedPc, made of one
// part for each group of services it offers, each in its own file:
//
//   PcDrives    pc_drives.h    drives A to H on host folders, the file services' state
//   PcScreen    pc_screen.h    the adapter, its text page, the screen's rows and columns
//   PcKeyboard  pc_keyboard.h  the key queue and the timer tick
//   PcPrinters  pc_printers.h  the printer services behind interrupt 17h and their output
//   PcPrograms  pc_programs.h  the loader, far memory and every way a run ends
//
// EmulatedPc itself holds the memory, the interrupt vectors and the host
// handlers behind them, and the console that DOS writes through the
// teletype. A part reaches the others through the whole PC.
//
// One EmulatedPc is current at a time (the one whose program runs); the
// service implementations of machine/emulated reach it through current_pc().
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "machine/emulated/pc_drives.h"
#include "machine/emulated/pc_keyboard.h"
#include "machine/emulated/pc_printers.h"
#include "machine/emulated/pc_programs.h"
#include "machine/emulated/pc_screen.h"
#include "machine/emulated/pc_state.h"
#include "machine/types.h"

namespace emulated {

class EmulatedPc;

// What the home around the emulated PC decides: how time passes while the
// program idles, and what happens when the program ends.
class PcHost {
public:
    virtual ~PcHost() = default;
    // The program has nothing to do until a key or a tick arrives.
    virtual void idle(EmulatedPc& pc) = 0;
    // The program is busy and looks for a key or at the clock on the way (a
    // long count): the host may show the screen, take the input there is and
    // bring the clock up to date, but never waits.
    virtual void poll(EmulatedPc&) {}
    // The program has ended (run_state tells how); never returns.
    [[noreturn]] virtual void ended(EmulatedPc& pc) = 0;
};

using HostHandler = std::function<void(Registers&)>;

// Where machine::place_interrupt_handler puts the handler's state in the
// program's data segment: an offset below the static data's end.
uint16_t placed_state_offset(const machine::ProgramFrame& frame);

// A state record of zero bytes, from memory that the system hands out
// zeroed: a cold start on it need not clear its megabyte again, which would
// touch every page of it. It lives as long as the process.
PcState* zeroed_state();

class EmulatedPc : public PcDrives,
                   public PcScreen,
                   public PcKeyboard,
                   public PcPrinters,
                   public PcPrograms {
public:
    // The state record is the caller's; it is cleared (unless it is all zero
    // bytes already, as from zeroed_state) and set to a cold start.
    EmulatedPc(PcState* state, PcHost* host, bool state_zeroed = false);
    ~EmulatedPc();
    EmulatedPc(const EmulatedPc&) = delete;
    EmulatedPc& operator=(const EmulatedPc&) = delete;

    // Makes this PC the one the machine services act on.
    void make_current();

    PcState& state() { return *state_; }
    const PcState& state() const { return *state_; }
    PcHost& host() { return *host_; }

    // Memory.
    uint8_t* linear(uint32_t address) { return &state_->memory[address]; }
    uint8_t* at(machine::FarPtr p) { return linear(p.segment * 16u + p.offset); }

    // Console output through DOS: recorded, and written by the teletype.
    void console_write(char c);
    void teletype(uint8_t c);

    // Interrupts: host handlers sit at far addresses; a vector pointing at one
    // calls it. A vector pointing anywhere else (0000:0000 among them) is a crash.
    void install_host_handler(machine::FarPtr where, HostHandler handler);
    machine::FarPtr vector(uint8_t n);
    void set_vector(uint8_t n, machine::FarPtr p);
    void call_interrupt(uint8_t n, Registers& regs);
    void call_far(machine::FarPtr where, Registers& regs);
    bool has_host_handler(machine::FarPtr where) const;

private:
    void cold_start(bool state_zeroed);

    PcState* state_;
    PcHost* host_;
    std::map<uint32_t, HostHandler> host_handlers_;
    EmulatedPc* previous_ = nullptr;
};

inline EmulatedPc& PcDrives::whole() { return static_cast<EmulatedPc&>(*this); }
inline EmulatedPc& PcKeyboard::whole() { return static_cast<EmulatedPc&>(*this); }
inline EmulatedPc& PcPrinters::whole() { return static_cast<EmulatedPc&>(*this); }
inline EmulatedPc& PcPrograms::whole() { return static_cast<EmulatedPc&>(*this); }

namespace detail {
extern EmulatedPc* current;
[[noreturn]] void no_current_pc();
// Moves on whenever the running program's stack base or top may change
// (another PC made current, a program loaded or entered), so that what the
// stack check derives from them is worked out again.
extern uint32_t stack_generation;
}  // namespace detail

// The PC whose program is running. Inline: every service asks for it.
inline EmulatedPc& current_pc() {
    if (detail::current == nullptr) [[unlikely]] detail::no_current_pc();
    return *detail::current;
}

// A host that runs the program in this process: idle moves virtual time on,
// and the end of the program throws ProgramEnded to the caller of run().
class InProcessHost : public PcHost {
public:
    void idle(EmulatedPc& pc) override;
    [[noreturn]] void ended(EmulatedPc& pc) override;
};

struct ProgramEnded {
    RunState how;
    uint8_t status;
};

// Runs the program on a PC whose host is an InProcessHost, until it ends.
ProgramEnded run_in_process(EmulatedPc& pc, const ProgramImage& image, const std::string& tail);

}  // namespace emulated
