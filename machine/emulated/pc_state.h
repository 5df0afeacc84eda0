// The emulated PC's plain state: memory, cursor, clock, keyboard buffer,
// console record and how the run ended, in one record, PcState, which the
// host places where it likes: the test harness puts it in memory shared with
// the parent process so that a test reads the screen of a program running in
// a child. What is not plain data lives in EmulatedPc and its parts (pc.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/memory.h"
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
constexpr uint8_t CRITICAL_ABORT = 2;  // interrupt 24h's answer: Abort

inline uint32_t linear_of(machine::FarPtr p) { return p.segment * 16u + p.offset; }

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

}  // namespace emulated
