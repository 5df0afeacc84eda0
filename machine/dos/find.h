// The handle-era directory search of the real PC (interrupt 21h, functions
// 4Eh and 4Fh), into a find area of its own, and what DOSBox's path
// functions need to reach a name that holds a byte from 80h on.
//
// DOSBox 0.74 refuses every path that holds a byte from 80h on (all but a
// few) in its path functions (3Bh, 4300h, 4Eh: "path not found"), where its
// control-block services take such names. Those functions do take "?" in
// every part of a path, matching as a search does, so such a name is
// reached there through its pattern, with "?" for each of those bytes, once
// a search has shown that the pattern finds that name's entry and no other.
//
// An extended control-block search can be made with the same functions
// (search_by_path): DOSBox makes its control-block search with its own
// 4Eh and 4Fh, and finds the same entries in the same order, but its
// record of the search leaves out the entry's attribute, which 4Eh's area
// holds.
#pragma once
#include <cstdint>

#include "machine/files.h"

namespace machine::dos {

// What function 4Eh leaves in its transfer area.
struct [[gnu::packed]] FindArea {
    uint8_t state[21];  // DOS's own, for function 4Fh
    uint8_t attribute;  // 15h: the found entry's
    uint16_t time;
    uint16_t date;
    uint32_t size;
    char name[13];      // 1Eh: "NAME.EXT" and a NUL
};
static_assert(sizeof(FindArea) == 43);

// Function 4Eh, then 4Fh for each call after: the next entry that the
// pattern and the attributes (hidden 02h, system 04h, directory 10h besides
// ordinary files) find, into *area. The program's transfer area is kept.
// Returns 0, or DOS's error (02h, 03h, 12h...).
uint16_t find_first(const char* pattern, uint16_t attributes, FindArea* area);
uint16_t find_next(FindArea* area);

// Whether the text holds a byte DOSBox's path functions refuse.
bool refused_under_dosbox(const char* text);
// The attribute of the entry that the path ("C:NAME.EXT", "SUB\NAME")
// names exactly, found through its pattern; false when none is there.
bool attribute_through_pattern(const char* path, uint8_t* attribute);
// The path's pattern into out (room bytes), when each of its folders'
// patterns finds that folder alone; false otherwise, or when it does not
// fit.
bool folder_path_pattern(const char* path, char* out, uint16_t room);

// The extended search of the block (its first entry when first, else the
// next), for attributes without the volume label's, made with functions
// 4Eh and 4Fh: the entry goes to *record in the real DOS layout (drive
// byte and directory entry), and the search's state to the block's bytes
// after its name, where DOS keeps a control-block search's. A byte of the
// pattern that a path cannot carry (one from 80h on, a blank inside a
// field, a separator) is "?" in the path, and a found name must hold it.
// The transfer area is program_area after. Returns 0, or FFh at the end.
uint8_t search_by_path(bool first, ExtendedControlBlock* block, ExtendedSearchRecord* record, void* program_area);

}  // namespace machine::dos
