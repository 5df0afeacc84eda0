// A session: one program run on an emulated PC, driven like a user drives it.
//
// The program runs in a child process, so every run starts from a fresh
// program image with its static data zero, as on a real PC. The PC's state
// lives in memory shared with the child; whenever the child is at rest (it
// waits for a key and none is left, or a tick budget is used up, or it ended)
// the test reads the screen, the console and the rest from that memory and
// types more keys into the keyboard buffer.
//
//     Session s;                        // kz, colour adapter, drive C current
//     s.map_drive('C', folder);
//     s.start("B:");                    // runs until kz waits for a key
//     s.press(Key::Down);
//     s.type("q");
//     s.run();
//     EXPECT_TRUE(s.ended());
//     EXPECT_EQ(s.rows(1, 2), (Rows{"Drive = C ...", "..."}));
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/emulated/pc.h"
#include "tests/harness/keys.h"

namespace harness {

using Rows = std::vector<std::string>;

class Session {
public:
    // A session of kz unless another program image is given.
    Session();
    explicit Session(const emulated::ProgramImage& image);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Set-up before start: the PC itself (equipment, drives, vectors, clock).
    emulated::EmulatedPc& pc() { return *pc_; }
    void map_drive(char letter, const std::string& folder) { pc_->map_drive(letter, folder); }
    void set_default_drive(char letter) { pc_->set_default_drive(static_cast<uint8_t>((letter | 0x20) - 'a')); }
    void set_monochrome() { pc_->set_equipment(emulated::EQUIPMENT_MONO); }

    // Starts the program with the command tail and runs it until it rests.
    void start(const std::string& tail = "");

    // Keys go into the keyboard buffer; run() lets the program take them.
    void type(std::string_view text);
    void press(Key key, int times = 1);
    void push_word(uint16_t key_word);
    // Runs until the program waits for a key with none left, or ends.
    void run();
    // Runs until the given number of ticks has passed (for waits that do not
    // wait for keys, such as the demonstration), or the program ends.
    void run_ticks(uint32_t ticks);
    // Keys and run in one.
    void keys(std::string_view text) { type(text); run(); }
    void key(Key k, int times = 1) { press(k, times); run(); }
    // Keys in the notation of monkey_keys.h, typed burst at a time with a
    // run after each burst, as the key fuzzer types them.
    void play(const std::string& notation, int burst = 1);

    // How the run stands.
    bool ended() const;
    emulated::RunState run_state() const { return state_->run_state; }
    uint8_t exit_status() const { return state_->exit_status; }
    std::string crash_reason() const { return state_->crash_reason; }

    // The screen: characters of a row (as many as the screen's columns, or
    // trimmed of trailing blanks), rows top to bottom trimmed, and attributes
    // as letters: "B" for bright (0Fh), "." for normal (07h), "R" for the
    // reverse of the selection's bar (70h), "?" for any other.
    std::string row(int r) const;
    std::string row_untrimmed(int r) const;
    Rows rows(int top, int bottom) const;
    std::string attributes(int r) const;
    uint8_t character_at(int r, int column) const;
    uint8_t attribute_at(int r, int column) const;
    int columns() const;  // the screen's columns, as the BIOS data area holds them
    int cursor_row() const { return state_->cursor_row; }
    int cursor_column() const { return state_->cursor_column; }
    uint16_t cursor_shape() const { return state_->cursor_shape; }

    // The rest of the machine.
    std::string console() const { return std::string(state_->console, state_->console_length); }
    uint32_t beeps() const { return state_->beeps; }
    uint8_t default_drive() const { return state_->default_drive; }
    char default_drive_letter() const { return static_cast<char>('A' + state_->default_drive); }
    machine::FarPtr vector(uint8_t n) const;
    uint32_t ticks() const { return state_->ticks; }
    uint32_t ticks_elapsed() const { return state_->ticks_elapsed; }
    const emulated::PcState& state() const { return *state_; }

    // The DOS calls the program makes, traced (machine/emulated/dos_trace.h)
    // when asked for before start: their lines so far, one a call, in turn.
    void trace_dos_calls();
    std::vector<std::string> dos_calls() const;

private:
    void resume(char command);
    const uint8_t* text_page() const;

    emulated::ProgramImage image_;
    emulated::PcState* state_ = nullptr;
    struct Control* control_ = nullptr;
    emulated::PcHost* child_host_ = nullptr;
    emulated::EmulatedPc* pc_ = nullptr;
    int child_ = -1;
    int to_child_ = -1;
    int from_child_ = -1;
    int dos_calls_ = -1;  // the file that the child's trace writes, or -1
    bool finished_ = false;
};

}  // namespace harness
