// The emulated PC: a PC of the 1980s kept in host memory, behind the machine
// services that the programs call.
//
// Its plain state (memory, cursor, clock, keyboard buffer, console record and
// how the run ended) is one record, PcState, which the host places where it
// likes: the test harness puts it in memory shared with the parent process so
// that a test reads the screen of a program running in a child. Everything
// that is not plain data (host folders of the drives, host handlers behind
// interrupt vectors) lives in EmulatedPc itself.
//
// One EmulatedPc is current at a time (the one whose program runs); the
// service implementations of machine/emulated reach it through current_pc().
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "machine/memory.h"
#include "machine/printer.h"
#include "machine/resident.h"
#include "machine/types.h"

namespace emulated {

// 1 MiB of real-mode memory and the 64 KiB above it that segment arithmetic
// reaches (FFFF:FFFF).
constexpr uint32_t MEMORY_BYTES = 0x110000;
constexpr uint32_t TICKS_PER_DAY = 0x1800B0;  // the BIOS count wraps at midnight
constexpr uint16_t MONO_SEGMENT = 0xB000;
constexpr uint16_t COLOUR_SEGMENT = 0xB800;
constexpr uint16_t TEXT_PAGE_BYTES = 4096;
// The BIOS data area's rows byte (rows - 1), which the video services keep
// as an EGA or VGA BIOS does, and its columns word, which every BIOS keeps;
// the screen has 80 columns and 25 rows unless the host gives it others, up
// to what a text page that its segment reaches holds (64 KiB: 255 by 100
// cells take 51,000 bytes). A row of the page is the columns' cells long.
constexpr uint32_t BIOS_ROWS_BYTE = 0x484;
constexpr uint32_t BIOS_COLUMNS_WORD = 0x44A;
constexpr uint8_t DEFAULT_TEXT_ROWS = 25;
constexpr uint8_t MAX_TEXT_ROWS = 100;
constexpr uint8_t DEFAULT_TEXT_COLUMNS = 80;
constexpr uint8_t MAX_TEXT_COLUMNS = 255;  // the most that the BIOS's column byte reaches
constexpr uint32_t TEXT_MEMORY_BYTES = 0x10000;
constexpr uint16_t EQUIPMENT_COLOUR = 0x0020;  // 80x25 colour, no drives listed
constexpr uint16_t EQUIPMENT_MONO = 0x0030;    // 80x25 monochrome
constexpr uint32_t KEY_QUEUE_WORDS = 4096;
constexpr uint32_t CONSOLE_BYTES = 65536;
constexpr uint16_t PSP_SEGMENT = 0x1000;  // where the first program loads
constexpr uint16_t MEMORY_TOP = 0xA000;   // end of conventional memory (640 KiB)
constexpr uint16_t PRINTER_COUNT = 3;      // LPT1 to LPT3
constexpr uint16_t EXE_DATA_SEGMENT = PSP_SEGMENT + 0x100;  // kz's data segment when it loads first
constexpr uint8_t PIC_MASK_AT_START = 0xB8;  // IRQ 3, 4, 5 and 7 masked, as the BIOS leaves it
constexpr uint32_t PRINTED_BYTES = 8192;
// The environment lies below the program segment prefix, as DOS puts it;
// 32 KiB is the most that DOS gives one.
constexpr uint16_t ENVIRONMENT_SEGMENT = 0x0800;
constexpr uint16_t ENVIRONMENT_BYTES = 0x8000;
constexpr uint16_t PSP_ENVIRONMENT = 0x2C;  // PSP offset of the environment's segment
constexpr uint16_t DIRECTORY_BYTES = 64;    // a current directory's path with its NUL, as DOS keeps it
constexpr uint16_t PSP_TERMINATE_ADDRESS = 0x0A;  // PSP offset of the terminate address (interrupt 22h)
// Where DOS goes back to its command interpreter when a program ends: what
// the loader puts at PSP offset 0Ah.
constexpr machine::FarPtr DOS_PROGRAM_RETURN{0x0100, 0x0070};

enum class RunState : uint8_t {
    NotStarted,
    Running,
    Terminated,  // interrupt 20h or function 4Ch
    BreakEnded,  // DOS's own Ctrl-Break exit (interrupt 23h) at a DOS service
    Aborted,     // a critical error (interrupt 24h) answered Abort
    Resident,    // interrupt 27h or function 31h
    Crashed,     // the program did what would hang or crash a real PC
};

// Registers as a software interrupt sees them.
struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
    bool carry = false;
    uint8_t ah() const { return ax >> 8; }
    uint8_t al() const { return ax & 0xFF; }
    void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
};

// Keys typed but not yet read. Larger than the BIOS's 15 words, so that a
// test can type a whole session ahead.
struct KeyQueue {
    uint16_t words[KEY_QUEUE_WORDS];
    uint32_t head;  // next word to read
    uint32_t tail;  // next free slot
};

// The printer on the parallel port at 3BCh to 3BEh. It takes the data byte
// when the strobe goes on (control bit 0), if it is ready: not busy, with
// paper. Tests set the two lines; the terminal leaves them so, and what is
// printed there goes nowhere once the record is full.
struct ParallelPrinter {
    bool busy;                 // the busy line: status bit 7 reads clear
    bool paper_end;            // out of paper: status bit 5 reads set
    uint16_t busy_after_bytes; // nonzero: the printer turns busy after taking that many more
    uint8_t data;              // the last byte written to the data port
    uint8_t control;           // the last byte written to the control port
    uint8_t control_bits_seen; // every control bit ever written, ORed
    uint32_t strobes;          // strobe pulses, taken or not
    uint32_t printed_length;   // bytes taken, counted on past the record's end
    uint8_t printed[PRINTED_BYTES];  // the first bytes taken
};

// Devices behind the I/O ports.
struct PortDevices {
    uint8_t pic_mask;  // the interrupt controller's mask register at 21h
    ParallelPrinter printer;
};

// The mouse driver behind interrupt 33h, once install_mouse_driver has put
// it there: where the pointer is, what its buttons did since the program
// last asked (functions 05h and 06h), the show counter and the wheel's
// steps. Tests and the terminal feed it through machine/emulated/mouse_driver.h.
constexpr uint8_t MOUSE_BUTTONS = 2;  // left and right
struct MouseDriver {
    bool installed;                           // the vector 33h leads to the driver
    bool wheel;                               // answers the wheel extension (function 11h)
    uint8_t row, column;                      // the pointer's cell
    uint8_t buttons_held;                     // bit n: button n is down
    uint16_t presses[MOUSE_BUTTONS];          // since function 05h last asked for the button
    uint16_t releases[MOUSE_BUTTONS];         // since function 06h last asked
    uint8_t press_row[MOUSE_BUTTONS], press_column[MOUSE_BUTTONS];      // the last press's cell
    uint8_t release_row[MOUSE_BUTTONS], release_column[MOUSE_BUTTONS];  // the last release's cell
    int16_t show_counter;                     // the cursor shows at 0; a reset makes it -1
    int8_t wheel_steps;                       // since function 03h last reported them
    uint16_t resets;                          // function 00h calls, for tests
};

struct PcState {
    uint8_t memory[MEMORY_BYTES];
    uint16_t equipment;
    uint8_t cursor_row;
    uint8_t cursor_column;
    uint16_t cursor_shape;
    uint32_t beeps;          // BEL characters sent to the teletype
    uint32_t ticks;          // timer ticks since midnight
    uint32_t ticks_elapsed;  // ticks since the machine started, never wrapped
    uint8_t default_drive;   // 0 = A
    KeyQueue keys;
    uint32_t console_length;
    char console[CONSOLE_BYTES];  // everything printed through DOS
    RunState run_state;
    uint8_t exit_status;
    uint16_t resident_paragraphs;  // kept by a stay-resident exit
    machine::ProgramFrame frame;
    uint16_t stack_top;            // stack position when the program starts
    bool interrupts_disabled;      // CLI until STI: the timer tick raises nothing
    PortDevices ports;
    bool break_pending;            // Ctrl-Break pressed; DOS acts on it at its next service
    uint8_t failing_drives;        // bit n: drive n raises a critical error at its next file service
    uint8_t terminate_runs;        // how often the program's own terminate address ran
    char crash_reason[160];
    // Each drive's current directory as function 47h gives it: no drive and
    // no leading "\" ("" for the root, "DOCS\LETTERS" below it).
    char current_directories[8][DIRECTORY_BYTES];
    bool shown_in_terminal;  // a terminal shows the screen (machine::shown_in_terminal)
    // Beside each cell of the text memory, the Unicode character that a
    // cell holding machine::CHARACTER_CELL shows (machine/emulated/cell_characters.h).
    uint32_t cell_characters[TEXT_MEMORY_BYTES / 2];
    MouseDriver mouse;
};

class EmulatedPc;
struct FileServices;  // machine/emulated/file_services.h

// What the home around the emulated PC decides: how time passes while the
// program idles, and what happens when the program ends.
class PcHost {
public:
    virtual ~PcHost() = default;
    // The program has nothing to do until a key or a tick arrives.
    virtual void idle(EmulatedPc& pc) = 0;
    // The program is busy and looks for a key on the way (a long count): the
    // host may show the screen, take the input there is and bring the clock
    // up to date, but never waits.
    virtual void poll(EmulatedPc&) {}
    // The program has ended (run_state tells how); never returns.
    [[noreturn]] virtual void ended(EmulatedPc& pc) = 0;
};

// Where what is written to the printer devices (PRN, LPT1 to LPT3) goes on
// from printer_output. Without one, every printer is ready and its bytes
// stay there for a test to read.
class PrinterSink {
public:
    virtual ~PrinterSink() = default;
    // Whether printer n (0 for LPT1) takes output. DOS's open and create of
    // a printer that does not fail, as when DOS finds it not ready.
    virtual bool ready(uint16_t printer) = 0;
    // Bytes written to an open printer device, passed on as they come (a job
    // is never held whole). False when the printer did not take them all: the
    // write fails as a DOS write to a printer that is not ready does, and so
    // does the rest of the job.
    virtual bool take(const char* bytes, size_t count, uint16_t printer) = 0;
    // A printer device was closed: its job ends. False when the job failed
    // (its bytes were not all taken, or the printer refused them at the end).
    virtual bool job_done(uint16_t printer) = 0;
};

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

// A printer service reached by a plain call: the BIOS's, or a resident
// program's handler with the data segment it runs with (0: any).
struct PrinterEntry {
    machine::PrinterHandler handler;
    uint16_t data_segment;
};

using HostHandler = std::function<void(Registers&)>;

// Where machine::place_interrupt_handler puts the handler's state in the
// program's data segment: an offset below the static data's end.
uint16_t placed_state_offset(const machine::ProgramFrame& frame);

// A state record of zero bytes, from memory that the system hands out
// zeroed: a cold start on it need not clear its megabyte again, which would
// touch every page of it. It lives as long as the process.
PcState* zeroed_state();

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

class EmulatedPc {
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

    // Configuration, before the program starts.
    void set_equipment(uint16_t word) { state_->equipment = word; }
    void map_drive(char letter, const std::string& folder);
    bool drive_exists(uint8_t drive) const;
    const std::string& drive_folder(uint8_t drive) const { return drive_folders_[drive]; }
    void set_default_drive(uint8_t drive) { state_->default_drive = drive; }
    // A drive's current directory, as function 47h gives it ("DOCS\LETTERS");
    // the path is set as function 3Bh would set it from the root, and false
    // is returned (the directory unchanged) where 3Bh would refuse it.
    bool set_current_directory(char letter, const std::string& dos_path);
    std::string current_directory(char letter) const;
    // A file that the drive lends for reading when its folder has none of
    // that name (the installed help file): opening the DOS name (upper case,
    // "NAME.EXT") reaches the host file instead; it is never listed or written.
    void lend_file(uint8_t drive, const std::string& dos_name, const std::string& host_path);
    // The host path lent to the drive under the DOS name, or "" when none is.
    std::string lent_file(uint8_t drive, const std::string& dos_name) const;
    // The program's environment: NAME=value strings laid down at start, in
    // the order set; setting a name again replaces its value.
    void set_environment(const std::string& name, const std::string& value);
    // The program's own file as DOS 3 names it after the environment
    // ("D:\KZ.EXE"); none unless set.
    void set_program_path(const std::string& path) { program_path_ = path; }
    // DOS attributes that a host file cannot carry, for tests: the hidden
    // (02h) and system (04h) bits of a file of the drive's folder.
    void mark_attributes(char letter, const std::string& host_name, uint8_t attributes);
    // The drive's volume label (up to 11 bytes, the name then the extension
    // bytes), which an extended search for attribute 08h finds.
    void set_volume_label(char letter, const std::string& label);
    // A limit on the bytes that the regular files of a drive's folder may
    // hold together, to make its disk full; writes beyond it fail as on a
    // full disk.
    void set_drive_quota(char letter, uint64_t bytes);
    // Function 36h then reports a fixed stand-in for the drive's room
    // (clusters of 65,024 bytes, 4,031 free), as DOSBox does for a mounted
    // host folder, whatever its quota.
    void report_stand_in_space(char letter);
    // The first read of the mapped drive's host file that reaches past
    // `bytes` finds the file cut there, as when another program cuts it
    // while it is copied.
    void cut_file_while_read(char letter, const std::string& host_name, uint64_t bytes);
    // Versions told as the real PC tells them: none (0) from
    // machine::dos_file_state and machine::dos_found_version, so that a
    // file's size, date and time alone tell it, for tests of that rule.
    void tell_no_versions() { tell_versions_ = false; }
    bool tells_versions() const { return tell_versions_; }
    // The extended-memory pool that machine/far_memory.h draws on once the
    // conventional memory above the program is taken: DEFAULT_EXTENDED_BYTES
    // unless set; 0 is a PC without an XMS driver.
    void set_extended_memory(uint32_t bytes) { far_memory_.extended_bytes = bytes; }
    // Far memory's blocks and what they hold (machine/emulated/far_memory.cpp).
    FarMemory& far_memory() { return far_memory_; }
    // Virtual time: every idle and every clock read moves the clock on one tick.
    void set_virtual_clock(bool on) { virtual_clock_ = on; }
    bool virtual_clock() const { return virtual_clock_; }

    // Memory.
    uint8_t* linear(uint32_t address) { return &state_->memory[address]; }
    uint8_t* at(machine::FarPtr p) { return linear(p.segment * 16u + p.offset); }
    // The colour adapter's page, or the monochrome one's when the equipment
    // word says 80 x 25 monochrome.
    uint16_t text_segment() const { return (state_->equipment & 0x30) == 0x30 ? MONO_SEGMENT : COLOUR_SEGMENT; }
    uint8_t* text_page() { return linear(text_segment() * 16u); }
    // The screen's rows, 1 to MAX_TEXT_ROWS, as the BIOS data area holds them.
    uint8_t screen_rows() const;
    // Gives the screen rows (kept within 1 to MAX_TEXT_ROWS), as a mode set
    // of the BIOS would; the text page keeps what it shows.
    void set_screen_rows(int rows);
    // The screen's columns, DEFAULT_TEXT_COLUMNS to MAX_TEXT_COLUMNS, as the
    // BIOS data area's word holds them; set_screen_columns keeps them there.
    uint8_t screen_columns() const;
    void set_screen_columns(int columns);
    // Whether a terminal shows the screen: the terminal front end says so.
    void set_shown_in_terminal(bool shown) { state_->shown_in_terminal = shown; }

    // Keyboard.
    void push_key(uint16_t key_word);
    bool key_waiting() const { return state_->keys.head != state_->keys.tail; }
    uint16_t peek_key() const;
    uint16_t take_key();

    // Time: one timer tick, which raises interrupt 1Ch unless interrupts are off.
    void tick();
    void set_ticks(uint32_t ticks_since_midnight) { state_->ticks = ticks_since_midnight % TICKS_PER_DAY; }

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

    // Printer services: an entry is callable both as a host handler and, from
    // printer_call, directly. printer_output is what reached each printer.
    void install_printer_entry(machine::FarPtr where, PrinterEntry entry);
    const PrinterEntry* printer_entry_at(machine::FarPtr where) const;
    uint8_t call_printer_entry(const PrinterEntry& entry, uint8_t function, uint8_t character,
                               uint16_t printer);
    std::string& printer_output(uint16_t printer) { return printer_output_[printer]; }
    // Hands the printer devices' output on to the sink (null: keeps it).
    void set_printer_sink(PrinterSink* sink) { printer_sink_ = sink; }
    PrinterSink* printer_sink() const { return printer_sink_; }

    // A resident module service at interrupt F3h that answers the status.
    void install_module_service(uint16_t status);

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
    // The drive's next file service raises a critical error (interrupt 24h),
    // which DOS's own handler answers with Abort: the program is ended.
    void fail_drive(char letter);
    // Called by the DOS services on entry: Ctrl-Break is acted on here.
    void dos_service_entry();
    // Called by a file service on the drive (0 = A): true when the drive
    // fails (the handler answered Fail); Abort does not return.
    bool drive_fails(uint8_t drive);
    // The address at PSP offset 0Ah, where DOS goes when the program ends.
    machine::FarPtr terminate_address();

    // The state of the file-control-block services.
    FileServices& files() { return *files_; }

    // Host stack address at the program's entry: the base of the stack model.
    uintptr_t stack_base() const { return stack_base_; }

private:
    void cold_start(bool state_zeroed);
    // Goes to the program's own terminate address, when it set one, as DOS
    // does after every end but a crash.
    void run_terminate_address();
    void place_command_tail(const ProgramImage& image, const std::string& tail);
    void place_environment();

    PcState* state_;
    PcHost* host_;
    bool virtual_clock_ = true;
    bool tell_versions_ = true;
    std::array<std::string, 8> drive_folders_;
    std::map<std::pair<uint8_t, std::string>, std::string> lent_files_;
    std::vector<std::pair<std::string, std::string>> environment_;
    std::string program_path_;
    std::map<uint32_t, HostHandler> host_handlers_;
    std::unique_ptr<FileServices> files_;
    std::vector<std::pair<uint32_t, PrinterEntry>> printer_entries_;
    std::array<std::string, PRINTER_COUNT> printer_output_;
    PrinterSink* printer_sink_ = nullptr;
    ProgramImage image_{};
    uint16_t load_segment_ = PSP_SEGMENT;
    uint16_t memory_top_ = MEMORY_TOP;
    FarMemory far_memory_;
    uintptr_t stack_base_ = 0;
    EmulatedPc* previous_ = nullptr;
};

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

// Puts the BIOS printer service at the bottom of the interrupt 17h chain:
// each character printed goes to the printer's output; every request
// answers a ready printer's status.
void install_bios_printer(EmulatedPc& pc);

// Whether the printer service at handler is the BIOS's, which takes every
// character for a printer it has alike and answers a ready printer.
bool is_bios_printer(const EmulatedPc& pc, machine::FarPtr handler, uint16_t printer);

// Interrupt 17h as a program calls it: through the vector, straight into the
// printer entry there when it is one (the printer pipeline's hot path).
uint8_t printer_interrupt(EmulatedPc& pc, uint8_t function, uint8_t character, uint16_t printer);

}  // namespace emulated
