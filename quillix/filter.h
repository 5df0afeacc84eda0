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

// Sends one request to old_handler as an interrupt call would and keeps the
// AH that comes back in status.
void pass_on(FilterBlock& block, uint8_t function, uint8_t character, uint16_t printer);

// Copies a printer table (TABLE_I or TABLE_O of the block), with its end
// marker, into printer_table.
void load_printer_table(FilterBlock& block, const uint8_t* table);

// Ends the command at its close identifier: sends out_codes, then in mode X
// one blank per character of raw_text.
void end_command(FilterBlock& block);

// Ends the command as a failure: sends raw_text exactly as it came in.
void abort_command(FilterBlock& block);

// Prints count characters on the filtered printer exactly as count requests
// of function 0 to filter_request would, faster; returns the last status.
uint8_t filter_text(const uint8_t* text, uint16_t count);

// At the end of a stream, prints a command still being collected as typed,
// so that nothing the filter keeps is lost; does nothing between commands.
// Returns the status as filter_request does.
uint8_t flush_command();

}  // namespace quillix
