// Recognising DOSBox, whose DOS differs from the real one in a few services
// that the real PC's machine layer mends (files.cpp).
#pragma once

namespace machine::dos {

// True when the BIOS is DOSBox's: its text "DOSBox" stands at F000:E061.
bool under_dosbox();

}  // namespace machine::dos
