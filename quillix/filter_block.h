// The resident data of the printer filter: one FilterBlock at the very start
// of the resident part, so that its signature stands at offset 0 of the
// segment the interrupt 17h vector points into.
//
// Its tables are rows of entries: a key byte, a length byte n, then n bytes
// to send; a key of FFh ends a table. command_table has no end of its own: a
// lookup that passes its last entry runs on into printer_table, which
// directly follows it, and stops at printer_table's FFh.
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/resident.h"
#include "machine/types.h"

namespace quillix {

constexpr uint8_t STATUS_COLLECTED = 0x10;  // status for a character the filter kept
constexpr uint8_t TABLE_END = 0xFF;
constexpr uint16_t COMMAND_CAPACITY = 128;  // raw_text and out_codes
constexpr uint16_t COMMAND_TABLE_BYTES = 20;
constexpr uint16_t PRINTER_TABLE_BYTES = 128;
constexpr uint16_t TABLE_I_BYTES = 44;
constexpr uint16_t TABLE_O_BYTES = 20;
constexpr uint16_t VERSION_BYTES = 3;  // the end of the signature: "2.2"
constexpr uint8_t IN_COMMAND = 0x01;   // bit of in_command

struct [[gnu::packed]] FilterBlock {
    char signature[16];            // "QUILL SHAPER 2.2": title, blank, version
    uint16_t printer_number;       // only requests whose DX equals it are filtered
    uint16_t vector_address;       // 005Ch: the interrupt 17h vector at segment 0
    uint8_t open_id;               // opens a command ("[")
    uint8_t close_id;              // closes a command ("]")
    uint8_t status;                // the printer status returned in AH
    machine::FarPtr old_handler;   // the previous printer service
    uint16_t in_command;           // IN_COMMAND while a command is being collected
    uint8_t pending_digit;         // last digit of a pending number; 0: none
    uint8_t quote_char;            // the quote mark of an open string; 0: none
    uint8_t number;                // value of the pending number
    uint8_t number_base;           // 10
    uint8_t pad_mode;              // 0 (X): one blank per command character; 1 (Y): none
    uint16_t literal_mode;         // nonzero (Q): commands are printed as typed
    uint16_t raw_length;           // characters in raw_text
    uint16_t out_length;           // bytes in out_codes
    uint16_t raw_capacity;         // 128
    uint8_t raw_text[COMMAND_CAPACITY];   // the command as received, open identifier first
    uint16_t out_capacity;         // 128
    uint8_t out_codes[COMMAND_CAPACITY];  // the bytes the command produces
    uint8_t command_table[COMMAND_TABLE_BYTES];  // P L T V B , and blank
    uint8_t printer_table[PRINTER_TABLE_BYTES];  // the active printer table
    uint8_t TABLE_I[TABLE_I_BYTES];              // first printer table (letter I)
    uint8_t TABLE_O[TABLE_O_BYTES];              // second printer table (letter O)
};

static_assert(sizeof(FilterBlock) == 512);
static_assert(offsetof(FilterBlock, printer_number) == 16);
static_assert(offsetof(FilterBlock, vector_address) == 18);
static_assert(offsetof(FilterBlock, open_id) == 20);
static_assert(offsetof(FilterBlock, close_id) == 21);
static_assert(offsetof(FilterBlock, status) == 22);
static_assert(offsetof(FilterBlock, old_handler) == 23);
static_assert(offsetof(FilterBlock, in_command) == 27);
static_assert(offsetof(FilterBlock, pending_digit) == 29);
static_assert(offsetof(FilterBlock, quote_char) == 30);
static_assert(offsetof(FilterBlock, number) == 31);
static_assert(offsetof(FilterBlock, number_base) == 32);
static_assert(offsetof(FilterBlock, pad_mode) == 33);
static_assert(offsetof(FilterBlock, literal_mode) == 34);
static_assert(offsetof(FilterBlock, raw_length) == 36);
static_assert(offsetof(FilterBlock, out_length) == 38);
static_assert(offsetof(FilterBlock, raw_capacity) == 40);
static_assert(offsetof(FilterBlock, raw_text) == 42);
static_assert(offsetof(FilterBlock, out_capacity) == 170);
static_assert(offsetof(FilterBlock, out_codes) == 172);
static_assert(offsetof(FilterBlock, command_table) == 300);
static_assert(offsetof(FilterBlock, printer_table) == 320);
static_assert(offsetof(FilterBlock, TABLE_I) == 448);
static_assert(offsetof(FilterBlock, TABLE_O) == 492);

// The block as the program file holds it, at the front of the resident part
// (section .resident.data). On the real PC this is the live block; on the
// emulated PC the loader copies it into the data segment, and the program
// reaches the copy through filter_block().
extern FilterBlock resident_block;

// The live block: at the resident part's start in the data segment. Inline,
// so that on the real PC, where that start is a fixed address, the resident
// code reaches each field at its own address.
[[gnu::always_inline]] inline FilterBlock& filter_block() {
    return *static_cast<FilterBlock*>(machine::resident_part());
}

}  // namespace quillix
