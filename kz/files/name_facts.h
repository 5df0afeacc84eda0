// What stands under a name in its drive's directory, asked before a command
// touches the name: a search through an extended control block sees every
// entry an ordinary one leaves out (hidden and system files, directories,
// the volume label), so that none of them is created over, cut, appended
// to, renamed or deleted because an ordinary search did not see it.
#pragma once
#include <cstdint>

#include "machine/files.h"

namespace kz {

struct NameFacts {
    bool present;         // an entry has the name: attribute and size_bytes tell what it is
    uint8_t attribute;    // the entry's attribute byte; ATTRIBUTE_VOLUME_LABEL for the label
    uint32_t size_bytes;  // the size the directory holds
    uint16_t date;        // of the entry's last change, DOS packing
    uint16_t time;
    uint32_t version;     // the file found (machine::dos_found_version); 0 where the machine does not tell
    bool spelt_as_asked;  // the entry found has the block's name bytes: DOSBox may hand out another
                          // for a name with a blank inside or a byte from 80h on
};

// The entry the block's drive, name and extension name (no wildcard), of
// any attribute, or the volume label when that is the name. The block is
// not changed; the transfer area is left changed.
NameFacts name_facts(const machine::FileControlBlock* block);

// An entry that is no file: a directory or the volume label.
bool names_no_file(const NameFacts& facts);
// A file the list does not show: hidden or system.
bool unseen_file(const NameFacts& facts);
// A file DOS keeps from being written, cut, renamed or deleted.
bool read_only_file(const NameFacts& facts);
// Whether the entry is the file of that state: the same size, date and
// time, and the same version where the machine tells one.
bool same_file_state(const NameFacts& facts, const machine::FileState& state);

// What forbids a command to rename, delete or take away the one file a
// block names, asked as the last look before DOS acts.
enum class FileFault : uint8_t {
    NONE,
    GONE,       // no file has the name (nothing, a directory, the label), or,
                // for a listed name, the search handed out another entry (DOSBox's)
    READ_ONLY,  // only where read_only_kept
    UNSEEN,     // hidden or system
    CHANGED,    // not of the listed state: another file put there, or this one written since
};
// The first fault of the file the block names, in that order; listed null
// takes whatever file has the name. Rename and delete keep read-only files
// in every home, even where DOS would let the change through; a group's copy
// reads them as any other.
FileFault file_fault(const machine::FileControlBlock* block, const machine::FileState* listed, bool read_only_kept);

}  // namespace kz
