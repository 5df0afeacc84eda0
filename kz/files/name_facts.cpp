// The search record and its block are static data, inside the data segment
// as DOS needs them, so that the look never fails for want of memory (a
// copy holds all memory but its slack while it checks what it wrote). The
// volume label is asked for on its own
// (attribute 08h alone), since a search that asks for it with other
// attributes finds it on some DOS versions and not on others; DOSBox hands
// the label out whatever the pattern, so its name is compared here. The
// label lives in the root alone: below it, that second search of the whole
// folder is left out.
#include "kz/files/name_facts.h"

#include "kz/files/file_blocks.h"
#include "machine/directories.h"
#include "runtime/memory.h"

namespace kz {

using machine::FileControlBlock;

namespace {

constexpr uint8_t EVERY_ENTRY = machine::ATTRIBUTE_HIDDEN | machine::ATTRIBUTE_SYSTEM | machine::ATTRIBUTE_DIRECTORY;
constexpr uint16_t NAME_BYTES = NAME_FIELD_BYTES + EXT_FIELD_BYTES;

struct ExtendedSearch {
    machine::ExtendedControlBlock block;
    machine::ExtendedSearchRecord record;
};

ExtendedSearch look;

// First match of the search with the attribute for the block's name; false
// when there is none.
bool search_once(ExtendedSearch* search, const FileControlBlock* block, uint8_t attribute) {
    runtime::mem_fill(search, 0, sizeof *search);
    search->block.flag = machine::EXTENDED_FLAG;
    search->block.attribute = attribute;
    search->block.block.drive = block->drive;
    runtime::mem_copy(search->block.block.name, block->name, NAME_BYTES);
    machine::dos_set_transfer_area(&search->record);
    return machine::dos_search_first_extended(&search->block) == 0;
}

bool same_name(const machine::SearchRecord& entry, const FileControlBlock* block) {
    return runtime::mem_compare(entry.name, block->name, NAME_BYTES) == 0;
}

// Whether the block's drive (0: the default) has its root as its current
// directory, where the control-block services look the name up; a drive
// whose directory DOS does not tell counts as at its root.
bool in_root(const FileControlBlock* block) {
    static char folder[machine::DIRECTORY_PATH_BYTES];
    return machine::dos_get_directory(block->drive, folder) != 0 || folder[0] == '\0';
}

}  // namespace

NameFacts name_facts(const FileControlBlock* block) {
    NameFacts facts{false, 0, 0, 0, 0, 0, false};
    if (search_once(&look, block, EVERY_ENTRY) ||
        (in_root(block) && search_once(&look, block, machine::ATTRIBUTE_VOLUME_LABEL) && same_name(look.record.entry, block))) {
        const machine::SearchRecord& entry = look.record.entry;
        facts = {true,       entry.attribute, entry.size, entry.date, entry.time,
                 machine::dos_found_version(&look.block), same_name(entry, block)};
        if ((entry.attribute & machine::ATTRIBUTE_VOLUME_LABEL) != 0) facts.size_bytes = 0;
    }
    return facts;
}

bool names_no_file(const NameFacts& facts) {
    return (facts.attribute & (machine::ATTRIBUTE_DIRECTORY | machine::ATTRIBUTE_VOLUME_LABEL)) != 0;
}

bool unseen_file(const NameFacts& facts) {
    return (facts.attribute & (machine::ATTRIBUTE_HIDDEN | machine::ATTRIBUTE_SYSTEM)) != 0;
}

bool read_only_file(const NameFacts& facts) { return (facts.attribute & machine::ATTRIBUTE_READ_ONLY) != 0; }

bool same_file_state(const NameFacts& facts, const machine::FileState& state) {
    return facts.present && facts.size_bytes == state.size && facts.date == state.date &&
           facts.time == state.time && facts.version == state.version;
}

FileFault file_fault(const machine::FileControlBlock* block, const machine::FileState* listed, bool read_only_kept) {
    NameFacts facts = name_facts(block);
    if (!facts.present || names_no_file(facts)) return FileFault::GONE;
    if (read_only_kept && read_only_file(facts)) return FileFault::READ_ONLY;
    if (unseen_file(facts)) return FileFault::UNSEEN;
    if (listed == nullptr) return FileFault::NONE;
    if (!facts.spelt_as_asked) return FileFault::GONE;
    return same_file_state(facts, *listed) ? FileFault::NONE : FileFault::CHANGED;
}

}  // namespace kz
