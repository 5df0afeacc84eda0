// The installer of the printer filter: the program's entry.
//
// It prints its banner, takes up to two identifier characters from the
// first 10 characters of the command tail, makes TABLE_I the active printer
// table, puts filter_request in front of the previous printer service, gives
// its environment back and ends resident, keeping the head of the program
// segment prefix, the FilterBlock, the handler and its stack. Its own code
// and messages lie after the resident part and go back to DOS.
//
// When the printer vector already leads to a filter of this program (its
// signature at offset 0 of the vector's segment, or of a resident program's
// part that a status request still reaches), a second filter would
// change the printed text: the installer then sets the resident filter's
// identifiers from its command line instead, says which they are now, and
// ends keeping no memory. "/?" first in the tail prints the usage and ends
// keeping no memory, before anything is placed or hooked.
#pragma once
#include <cstdint>

namespace quillix {

constexpr uint16_t TAIL_CHARACTERS_SEEN = 10;

// The DOS program entry; ends through the stay-resident exit.
[[noreturn]] void install_filter();

}  // namespace quillix
