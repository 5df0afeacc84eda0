// The key streams of the key fuzzer: how its input bytes become BIOS key
// words, and a readable notation of key streams for session tests.
//
// Input: bytes 0 and 1 hold the options of the run (the command tail, the
// adapter, the demonstration, keys typed ahead, the memory that kz gets, the
// screen's rows); every byte after them is one key. A printable character
// is the key that types it, so that names in the fuzzer's dictionary are
// typed as they stand; another byte below RAW_KEY_BYTE picks from a table in
// which the other keys kz takes (Enter, Esc, Backspace, F1 to F5, the cursor
// keys) stand often and a few more once; RAW_KEY_BYTE and the two bytes after
// it give any key word (scan code, then character code).
//
// Notation: a character stands for the key that types it on a US keyboard;
// <Name> for a named key (<Enter>, <Esc>, <Bksp>, <F1>, <Down>, ...), <xxxx>
// for any key word in hex, and << for "<". Some names are events, no keys:
// <Rows50> and the like give the screen that many rows (a terminal's window
// resized), <CtrlBreak> presses Ctrl-Break, <FailC> (or B, D) makes the
// drive's next file service raise a critical error, <ClickTop> and the
// other clicks, <ClickRight>, <WheelUp> and <WheelDown> work the mouse
// (MonkeyDrives gives the PC its driver).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine/emulated/pc.h"

namespace harness {

constexpr uint8_t RAW_KEY_BYTE = 0xF8;
constexpr size_t MONKEY_KEY_LIMIT = 200;  // keys of one run at most
constexpr size_t MONKEY_OPTION_BYTES = 2;
constexpr int MONKEY_BURST_KEYS = 4;      // keys typed ahead at once, when they are

struct MonkeyOptions {
    std::string tail;                  // the command tail kz starts with
    bool monochrome = false;           // the monochrome adapter instead of the colour one
    std::string demo;                  // KZDEMO's value; empty: no demonstration
    int burst = 1;                     // keys typed at once whenever kz has taken those before
    uint16_t memory_paragraphs = 0;    // what kz gets from its PSP on (hold_memory); 0: all there is
    int screen_rows = 0;               // the screen's rows at the start; 0: as the PC has them
};

struct MonkeyRun {
    MonkeyOptions options;
    std::vector<uint16_t> keys;
};

// The keys a run types: its own, then a way out of every screen and prompt
// of kz (Esc, F5 and Y, a few times), so that most runs end and show how kz
// leaves the machine.
std::vector<uint16_t> monkey_keys_played(const MonkeyRun& run);
// The run that the fuzzer's bytes stand for.
MonkeyRun decode_monkey_input(const uint8_t* data, size_t size);
// Bytes that decode to the run (the options as far as byte 0 can hold them).
std::vector<uint8_t> encode_monkey_input(const MonkeyRun& run);

// Key streams in the readable notation, and back; false for a text that is
// no notation.
std::string key_notation(const std::vector<uint16_t>& keys);
bool parse_key_notation(const std::string& text, std::vector<uint16_t>* keys);
// The notation of one key word.
std::string key_name(uint16_t key_word);
// Makes the event a word of the stream stands for happen on the PC; false
// when the word is a key.
bool play_event(emulated::EmulatedPc& pc, uint16_t word);

}  // namespace harness

namespace harness {

// A session test that plays the first keys_taken of the keys the run types
// on the drives of MonkeyDrives, headed by a comment that says what broke.
std::string monkey_session_test(const MonkeyRun& run, size_t keys_taken, const std::string& what);

}  // namespace harness
