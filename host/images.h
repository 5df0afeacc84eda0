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

// quillix is a .COM laid out as QUILLIX.COM is on the real PC
// (machine/dos/quillix.ld): the installer moves the resident part to 60h of
// the prefix (the FilterBlock, then the entry, the handler's code, the
// printer calls, the entry's variables and stack, ending at
// QUILLIX_RESIDENT_END in the real PC's link); the file's image and the
// installer's data take QUILLIX_IMAGE_BYTES from 100h. The emulated PC keeps
// the same room, so the filter keeps as many paragraphs as on the real PC and
// its vector points to 1006:0200 when it loads at 1000:0000. The DOSBox suite
// checks these figures against the real PC's map.
constexpr uint16_t QUILLIX_RESIDENT_START = 0x60;
constexpr uint16_t QUILLIX_RESIDENT_END = 0x710;
constexpr uint16_t QUILLIX_IMAGE_BYTES = 0xF00;

inline emulated::ProgramImage quillix_image() {
    constexpr uint16_t entry = QUILLIX_RESIDENT_START + sizeof(quillix::FilterBlock);
    return {quillix::install_filter, QUILLIX_IMAGE_BYTES, true,
            machine::ResidentLayout{QUILLIX_RESIDENT_START, entry, QUILLIX_RESIDENT_END}, &quillix::resident_block,
            sizeof(quillix::FilterBlock)};
}

}  // namespace host
