// The resident printer filter: the interrupt 17h handler and the ways a
// command ends.
//
// Characters printed on printer 0 pass on unchanged, except a command: the
// text from open_id to close_id, which the filter keeps, interprets, and at
// the close replaces by the printer bytes it stands for and (mode X) one
// blank per character of the command. A command that cannot be interpreted
// is printed exactly as typed. Requests for other printers and other
// functions pass on untouched, in the middle of a command too.
#pragma once
#include <cstdint>

#include "quillix/filter_block.h"

namespace quillix {

// The interrupt 17h entry: AH = function, AL = character, DX = printer.
// Returns the status for AH: STATUS_COLLECTED when the character was only
// kept, otherwise what the previous handler returned for the last byte sent.
uint8_t filter_request(uint8_t function, uint8_t character, uint16_t printer);

// Copies a printer table of the live block (TABLE_I or TABLE_O, whose last
// byte is its end marker), bytes long, into printer_table.
void load_printer_table(const uint8_t* table, uint16_t bytes);

// Prints count characters on the filtered printer exactly as count requests
// of function 0 to filter_request would, faster; returns the last status.
uint8_t filter_text(const uint8_t* text, uint16_t count);

// The same as filter_text up to the first character that opens a command,
// which it leaves for the caller; returns how many characters it took (count
// when no command opens). A stream that hands commands over by other means prints
// the text around them with it.
uint16_t filter_to_command(const uint8_t* text, uint16_t count);

// At the end of a stream, prints a command still being collected as typed,
// so that nothing the filter keeps is lost; does nothing between commands.
// Returns the status as filter_request does.
uint8_t flush_command();

}  // namespace quillix
