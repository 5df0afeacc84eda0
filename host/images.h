// How the emulated PC loads each program of this system.
#pragma once
#include "kz/startup/startup.h"
#include "machine/emulated/pc.h"
#include "quillix/filter_block.h"
#include "quillix/install.h"

namespace host {

// kz's static data on the real PC takes about this much of its data segment;
// the emulated PC keeps the same room below the heap.
constexpr uint16_t KZ_STATIC_BYTES = 0x1400;

inline emulated::ProgramImage kz_image() { return {kz::start_up, KZ_STATIC_BYTES, false}; }

// quillix is a .COM laid out as QUILLIX.COM is on the real PC: a jump at
// 100h, the resident part from 110h (the FilterBlock, then the entry, the
// handler's code, the printer calls and the handler's stack, ending at A44h
// in the real PC's link), then the installer. The emulated PC keeps the same
// room, so the filter keeps 165 paragraphs as on the real PC and its vector
// points to 1011:0200 when it loads at 1000:0000.
constexpr uint16_t QUILLIX_RESIDENT_START = 0x110;
constexpr uint16_t QUILLIX_HANDLER_BYTES = 0x734;
constexpr uint16_t QUILLIX_INSTALLER_BYTES = 0x300;

inline emulated::ProgramImage quillix_image() {
    constexpr uint16_t entry = QUILLIX_RESIDENT_START + sizeof(quillix::FilterBlock);
    constexpr uint16_t end = entry + QUILLIX_HANDLER_BYTES;
    return {quillix::install_filter, end - QUILLIX_RESIDENT_START + QUILLIX_INSTALLER_BYTES, true,
            machine::ResidentLayout{QUILLIX_RESIDENT_START, entry, end}, &quillix::resident_block,
            sizeof(quillix::FilterBlock)};
}

}  // namespace host
