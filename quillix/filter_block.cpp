// The filter's block as the program file holds it: signature, settings at
// installation, and the command and printer tables.
#include "quillix/filter_block.h"

#include "runtime/version.h"

namespace quillix {

[[gnu::section(".resident.data")]] FilterBlock resident_block = {
    {'Q', 'U', 'I', 'L', 'L', ' ', 'S', 'H', 'A', 'P', 'E', 'R', ' ', runtime::VERSION[0], runtime::VERSION[1],
     runtime::VERSION[2]},
    0,        // printer_number
    0x005C,   // vector_address: 4 x 17h
    '[',
    ']',
    0,        // status
    {0, 0},   // old_handler, taken at installation
    0,        // in_command
    0,        // pending_digit
    0,        // quote_char
    0,        // number
    10,       // number_base
    0,        // pad_mode: X
    0,        // literal_mode: R
    0,        // raw_length
    0,        // out_length
    COMMAND_CAPACITY,
    {},
    COMMAND_CAPACITY,
    {},
    {'P', 1, 0x0C,         // form feed
     'L', 2, 0x0D, 0x0A,   // new line
     'T', 1, 0x09,         // tab
     'V', 1, 0x0B,         // vertical tab
     'B', 1, 0x07,         // bell
     ',', 0,
     ' ', 0},
    {TABLE_END},  // the installer loads TABLE_I
    {'S', 19, 0x1B, 0x44, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0x40, 0x48, 0x50, 0x58,
     0x60, 0x68, 0x70, 0x78, 0x80, 0x00,  // tab stops every 8 columns
     'N', 6, 0x12, 0x14, 0x1B, 0x46, 0x1B, 0x48,  // normal print
     'C', 1, 0x0F,                                // condensed
     'W', 1, 0x0E,                                // wide
     'E', 2, 0x1B, 0x45,                          // emphasised
     'D', 2, 0x1B, 0x47,                          // double strike
     TABLE_END},
    {'S', 0,
     'N', 1, 0x1E,
     'C', 1, 0x1D,
     'W', 1, 0x1F,
     'E', 2, 0x1D, 0x1F,
     'D', 2, 0x1D, 0x1F,
     TABLE_END},
};

}  // namespace quillix
