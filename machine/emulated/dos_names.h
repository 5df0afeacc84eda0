// File names as DOS keeps them: 8 name and 3 extension bytes, blank-padded,
// upper case, and the rules for which bytes may stand in them.
//
// The file services check every name they are given against these rules
// before it becomes part of a host path, so that no name reaches outside
// its drive's folder: "/", "\" and the other characters that DOS does not
// allow in a name are refused, and "?" is taken only where DOS takes
// wildcards (search, delete, and the new name of a rename).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/files.h"

namespace emulated {

constexpr size_t DOS_NAME_BYTES = 11;

// A directory entry's name: bytes 0-7 the name, 8-10 the extension.
struct DosName {
    char bytes[DOS_NAME_BYTES];  // blank-padded, upper case
    std::string_view view() const { return {bytes, DOS_NAME_BYTES}; }
    bool operator==(const DosName& other) const { return view() == other.view(); }
};

// For tables of names.
struct DosNameHash {
    size_t operator()(const DosName& name) const;
};

// True for a byte DOS allows in a file name, either case: the printable
// ASCII bytes but the separators, and every byte from 80h to FFh.
bool dos_name_character(uint8_t c);
// The same without the bytes from 80h on: what a generated name is made of.
bool ascii_name_character(uint8_t c);
// a-z made upper case; every other byte as it is.
char fold_upper(char c);

// The name and extension of a control block, folded to upper case.
DosName block_name(const machine::FileControlBlock& block);
// The new name of a rename: bytes 17 to 27 of the block, folded.
DosName rename_target(const machine::FileControlBlock& block);

// A name a file may have: allowed characters, a name part that is not
// empty, and blanks only as padding at the end of either part.
bool exact_name(const DosName& name);
// A search or delete pattern: allowed characters, "?" and blanks.
bool pattern_name(const DosName& pattern);
// "?" matches any byte, a blank included; every other byte itself.
bool name_matches(const DosName& pattern, const DosName& name);
// The new name of a rename: each "?" of the template takes the old name's
// byte at that place.
DosName apply_template(const DosName& template_name, const DosName& old_name);

// "NAME.EXT", or "NAME" when the extension is blank: the host name of a
// file made under this name.
std::string host_text(const DosName& name);
// The DOS name of a host name that is a valid 8.3 name, ignoring case;
// false for any other host name. Bytes from 80h on stand for themselves,
// as DOS keeps them, unless they spell UTF-8: a host name such as "café"
// is a name of characters, and gets a generated name.
bool dos_name_of_host(std::string_view host_name, DosName* name);

}  // namespace emulated
