// An emulated PC in this process for tests that call program operations
// directly: the data segment at 2000h, the stack top at F000h.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kz/core/heap.h"
#include "machine/emulated/pc.h"

namespace units {

class EmulatedFixture : public ::testing::Test {
protected:
    EmulatedFixture() : state_(std::make_unique<emulated::PcState>()), pc_(state_.get(), &host_) {
        state_->frame.data_segment = 0x2000;
        state_->stack_top = 0xF000;
        state_->run_state = emulated::RunState::Running;
    }
    // kz's stack check reads the PC, which goes with the fixture: a test
    // that started kz's heap leaves no check running for the next test in
    // this process, which may have no PC at all.
    ~EmulatedFixture() override { kz::stack_limit = 0; }

    emulated::PcState& state() { return *state_; }
    emulated::EmulatedPc& pc() { return pc_; }

    // Row r of the text page shown, trailing blanks trimmed, and the
    // attribute of one cell.
    std::string screen_row(int r) {
        std::string text;
        for (int c = 0; c < 80; c++) text += static_cast<char>(pc_.text_page()[(r * 80 + c) * 2]);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    uint8_t screen_attribute(int r, int c) { return pc_.text_page()[(r * 80 + c) * 2 + 1]; }

private:
    std::unique_ptr<emulated::PcState> state_;
    emulated::InProcessHost host_;
    emulated::EmulatedPc pc_;
};

}  // namespace units
