// File-name texts made into DOS file control blocks, and the rule of which
// bytes DOS allows in a control block's name and extension fields.
//
// A text is an optional drive letter and colon, a name and an optional dot
// with an extension, in the current directory of the drive: there are no
// paths. The one rule serves every name the user types (Rename, Copy, the
// viewer's block put) and every name the program builds, so that a text
// either names exactly what it shows or is refused with the reason; DOS
// itself is never trusted to refuse a path or a wildcard, since DOSBox takes
// "\" in a name field as a folder and "*" as a wildcard.
#pragma once
#include <cstdint>

#include "machine/files.h"

namespace runtime {

// Why a text cannot be made into a control block.
enum class NameFault : uint8_t {
    NONE,
    BAD_DRIVE,      // the character before the colon is not a letter A to P
    BAD_CHARACTER,  // a byte DOS does not allow in a name: \ / : * + = ; , [ ] | < > " . blank, control,
                    // and E5h as a name's first byte (the mark of a deleted entry)
    WILDCARD,       // "?" in a name that must name one file
    EMPTY_NAME,     // nothing before the dot or the end
};

// Whether "?" may stand for any character: only where the command means a
// template (the scratch-file pattern, the new name of a rename).
enum class NameUse : uint8_t { ONE_FILE, TEMPLATE };

// True for a byte that may stand in a name or extension field: 21h to 7Eh
// but the separators above, and every byte from 80h to FFh. "?" is not one.
bool name_character(uint8_t c);

// True when the 11 name and extension bytes of the block hold "?" or "*".
bool has_wildcard(const machine::FileControlBlock& block);

// True when the name field names a DOS device (CON, PRN, AUX, NUL, LPT1 to
// LPT3, COM1 to COM4, CLOCK$), whatever the extension: DOS opens the device
// for such a name in every directory.
bool names_device(const machine::FileControlBlock& block);

// True when the block, just opened, reached a device: a device's name that
// opened empty. DOSBox has fewer devices than DOS (AUX, COMn, LPT2 and
// CLOCK$ may be files there), and a file of such a name that opens with
// its bytes is a file. A device is never read as a file: DOS would read
// nothing, or the keyboard for ever.
bool opened_device(const machine::FileControlBlock& block);

// Fills the block (cleared first) from the text: the drive byte (0 without a
// drive), the name and extension with a to z made upper case and every other
// byte kept, blank-padded; a name is cut to 8 and an extension to 3. One
// trailing dot after the extension is allowed ("A.TXT." is A.TXT).
NameFault control_block_from_name(const char* text, machine::FileControlBlock* block, NameUse use);

}  // namespace runtime
