// An emulated PC in this process for tests that call program operations
// directly: the data segment at 2000h, the stack top at F000h.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "machine/emulated/pc.h"

namespace units {

class EmulatedFixture : public ::testing::Test {
protected:
    EmulatedFixture() : state_(std::make_unique<emulated::PcState>()), pc_(state_.get(), &host_) {
        state_->frame.data_segment = 0x2000;
        state_->stack_top = 0xF000;
        state_->run_state = emulated::RunState::Running;
    }

    emulated::PcState& state() { return *state_; }
    emulated::EmulatedPc& pc() { return pc_; }

private:
    std::unique_ptr<emulated::PcState> state_;
    emulated::InProcessHost host_;
    emulated::EmulatedPc pc_;
};

}  // namespace units
