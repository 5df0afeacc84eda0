// How the emulated PC loads each program of this system.
#pragma once
#include "kz/startup/startup.h"
#include "machine/emulated/pc.h"

namespace host {

// kz's static data on the real PC takes about this much of its data segment;
// the emulated PC keeps the same room below the heap.
constexpr uint16_t KZ_STATIC_BYTES = 0x1400;

inline emulated::ProgramImage kz_image() { return {kz::start_up, KZ_STATIC_BYTES, false}; }

}  // namespace host
