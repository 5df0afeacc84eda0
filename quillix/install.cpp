// The installer. It runs once and ends through interrupt 27h reached by way
// of the program segment prefix: the prefix's first instruction, INT 20h, is
// turned into INT 27h and the installer jumps there, so that the service
// runs with the prefix's segment as its code segment, as it requires.
#include "quillix/install.h"

#include "machine/dos.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/printer.h"
#include "machine/resident.h"
#include "quillix/filter.h"
#include "quillix/filter_block.h"

namespace quillix {

namespace {

constexpr uint16_t TAIL_LENGTH_AT = 0x80;  // in the program segment prefix
constexpr uint8_t INT_27H = 0x27;
constexpr uint8_t FIRST_TAKEN = 0x01;     // parse state: open (and close) identifier
constexpr uint8_t SECOND_TAKEN = 0x02;    // parse state: close identifier

// The installer's own area: what it copies out of the prefix.
struct InstallerArea {
    uint8_t tail[1 + TAIL_CHARACTERS_SEEN];  // the length byte, then the first characters
    uint16_t psp_segment;
    uint8_t parse_state;
};

InstallerArea area;

char banner[] = "\r\n QUILL SHAPER utility   Version 0.0 \r\n$";
constexpr uint16_t BANNER_VERSION_AT = 34;  // the "0.0"
const char DEFAULT_IDENTIFIERS[] =
    "\r\n\n Square Brackets ([]) will be used as \r\n default format identifiers. \r\n\n"
    " To select different format \r\n identifiers, simply type the \r\n identifiers you want"
    " after the \r\n QUILLIX command.  Example: \r\n\n A>QUILLIX {} \r\n\n to use curly"
    " brackets instead. \r\n$";
const char DONE[] = "\r\n QUILL SHAPER has been initialized. \r\n$";
const char ALREADY_RESIDENT[] = "\r\n QUILL SHAPER was already resident: its identifiers are now $";
const char IDENTIFIERS_JOIN[] = " and $";
const char IDENTIFIERS_END[] = ". \r\n$";
const char USAGE[] =
    "\r\n QUILLIX [xy]\r\n\r\n"
    " Stays resident and turns commands written between x and y ([ and ]\r\n"
    " when none are given) in what is printed on printer 0 into printer codes.\r\n"
    " Run again, it gives the filter already resident the new identifiers.\r\n$";

void copy_tail() {
    area.psp_segment = machine::program_frame().psp_segment;
    machine::far_copy_in(area.tail, machine::FarPtr{TAIL_LENGTH_AT, area.psp_segment},
                         1 + TAIL_CHARACTERS_SEEN);
}

void print_banner(const FilterBlock& block) {
    for (uint16_t i = 0; i < VERSION_BYTES; i++) {
        banner[BANNER_VERSION_AT + i] = block.signature[sizeof block.signature - VERSION_BYTES + i];
    }
    machine::dos_print(banner);
}

// "/?" first in the tail, as DOS programs are asked what they take.
bool asks_for_usage() {
    uint16_t length = area.tail[0] < TAIL_CHARACTERS_SEEN ? area.tail[0] : TAIL_CHARACTERS_SEEN;
    uint16_t i = 1;
    while (i <= length && area.tail[i] == ' ') i++;
    return i + 1 <= length && area.tail[i] == '/' && area.tail[i + 1] == '?';
}

// The identifiers go out one character at a time, since "$" would end a
// print-string text.
void say_identifiers_changed(const FilterBlock& block) {
    machine::dos_print(ALREADY_RESIDENT);
    machine::dos_put_character(block.open_id);
    machine::dos_print(IDENTIFIERS_JOIN);
    machine::dos_put_character(block.close_id);
    machine::dos_print(IDENTIFIERS_END);
}

// Blanks are skipped and a carriage return ends the tail; the first other
// character opens and closes commands, the second closes them, and any
// further ones are ignored. No case folding.
void take_identifiers(FilterBlock& block) {
    uint16_t length = area.tail[0] < TAIL_CHARACTERS_SEEN ? area.tail[0] : TAIL_CHARACTERS_SEEN;
    area.parse_state = 0;
    for (uint16_t i = 1; i <= length; i++) {
        uint8_t c = area.tail[i];
        if (c == ' ') continue;
        if (c == '\r') break;
        if ((area.parse_state & FIRST_TAKEN) == 0) {
            block.open_id = c;
            block.close_id = c;
            area.parse_state = FIRST_TAKEN;
        } else if ((area.parse_state & SECOND_TAKEN) == 0) {
            block.close_id = c;
            area.parse_state = FIRST_TAKEN | SECOND_TAKEN;
        }
    }
}

void hook_printer_vector(const FilterBlock& block) {
    machine::FarPtr entry = machine::printer_handler_entry(filter_request, block.old_handler);
    machine::interrupts_off();
    machine::far_copy_out(machine::FarPtr{block.vector_address, 0}, &entry, sizeof entry);
    machine::interrupts_on();
}

// Whether the segment begins with our signature, version included: the
// block there then has our layout.
bool has_our_signature(const FilterBlock& block, uint16_t segment) {
    char signature[sizeof block.signature];
    machine::far_copy_in(signature, machine::FarPtr{0, segment}, sizeof signature);
    for (uint16_t i = 0; i < sizeof signature; i++) {
        if (signature[i] != block.signature[i]) return false;
    }
    return true;
}

// Whether the printer service still reaches the filter at segment: every
// request sets its status, so a status request is sent with a mark in that
// field, twice, in case the printer's status happens to equal the mark.
bool reaches_filter(const FilterBlock& block, machine::FarPtr service, uint16_t segment) {
    machine::FarPtr status{offsetof(FilterBlock, status), segment};
    constexpr uint8_t MARKS[] = {0x00, 0xFF};
    for (uint8_t mark : MARKS) {
        machine::interrupts_off();
        machine::far_copy_out(status, &mark, 1);
        machine::interrupts_on();
        machine::printer_call(service, machine::PRINTER_STATUS, 0, block.printer_number);
        uint8_t after;
        machine::far_copy_in(&after, status, 1);
        if (after != mark) return true;
    }
    return false;
}

// The segment of a filter of this program that the printer service leads
// to, or 0: the vector's own segment, or, when another resident program
// hooked the vector after it, the resident part of a program in the memory
// chain (ours aside, which holds the same signature).
uint16_t resident_filter(const FilterBlock& block, machine::FarPtr service) {
    if (has_our_signature(block, service.segment)) return service.segment;
    uint16_t part = machine::resident_layout().start / 16;
    uint16_t own_segment = static_cast<uint16_t>(area.psp_segment + part);
    for (uint16_t psp = machine::next_program(0); psp != 0; psp = machine::next_program(psp)) {
        uint16_t segment = static_cast<uint16_t>(psp + part);
        if (segment != own_segment && has_our_signature(block, segment) && reaches_filter(block, service, segment)) {
            return segment;
        }
    }
    return 0;
}

// The resident filter takes the identifiers parsed into our block; the two
// bytes change together, between two of its requests.
void change_identifiers(const FilterBlock& block, uint16_t segment) {
    static_assert(offsetof(FilterBlock, close_id) == offsetof(FilterBlock, open_id) + 1);
    machine::interrupts_off();
    machine::far_copy_out(machine::FarPtr{offsetof(FilterBlock, open_id), segment}, &block.open_id, 2);
    machine::interrupts_on();
}

// The bytes kept, counted from the start of the prefix: everything up to the
// end of the resident part.
uint16_t resident_size() {
    uint16_t data_segment = machine::program_frame().data_segment;
    return static_cast<uint16_t>((data_segment - area.psp_segment) * 16u + machine::resident_layout().end);
}

}  // namespace

void install_filter() {
    copy_tail();
    if (asks_for_usage()) {
        machine::dos_print(USAGE);
        machine::dos_terminate(0);
    }
    machine::place_resident_part();
    FilterBlock& block = filter_block();
    print_banner(block);
    if (area.tail[0] == 0) machine::dos_print(DEFAULT_IDENTIFIERS);
    machine::FarPtr old_handler;
    machine::far_copy_in(&old_handler, machine::FarPtr{block.vector_address, 0}, sizeof old_handler);
    block.old_handler = old_handler;
    take_identifiers(block);
    if (uint16_t resident = resident_filter(block, old_handler); resident != 0) {
        change_identifiers(block, resident);
        say_identifiers_changed(block);
        machine::dos_terminate(0);
    }
    load_printer_table(block.TABLE_I, TABLE_I_BYTES);
    hook_printer_vector(block);
    machine::dos_print(DONE);
    machine::release_environment();
    machine::far_copy_out(machine::FarPtr{1, area.psp_segment}, &INT_27H, 1);
    machine::far_jump(machine::FarPtr{0, area.psp_segment}, resident_size());
}

}  // namespace quillix
