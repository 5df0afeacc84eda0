// The installer of the printer filter: the program's entry.
//
// It prints its banner, takes up to two identifier characters from the
// first 10 characters of the command tail, makes TABLE_I the active printer
// table, puts filter_request in front of the previous printer service and
// ends resident, keeping the program segment prefix, the FilterBlock and the
// handler. Its own code and messages lie after the resident part and go back
// to DOS. It has no failure paths, and no test for a copy already resident:
// a second run puts a second filter in front of the first.
#pragma once
#include <cstdint>

namespace quillix {

constexpr uint16_t TAIL_CHARACTERS_SEEN = 10;

// The DOS program entry; ends through the stay-resident exit.
[[noreturn]] void install_filter();

}  // namespace quillix
