// DOS file-control-block services of the real PC (interrupt 21h).
//
// DOSBox's DOS differs from the real one in a few of them, and the program
// sees real DOS behaviour all the same:
// - its search first and next write a whole FCB-shaped record of 37 bytes
//   (size at 10h, date at 14h, time at 16h) where real DOS writes 33, the
//   drive byte and the directory entry; the search goes to a transfer area
//   of our own, and the program's gets the record in the real layout (an
//   extended search, whose entries' attributes the record may leave out,
//   goes through functions 4Eh and 4Fh instead: find.h);
// - its random block read and write leave CX alone; the count done is what
//   the random record field moved by, and a read that ends at the end of the
//   file after some records reports the partial block as real DOS does;
// - its rename takes "?" in the new name literally; the template is applied
//   to a copy of the block before the call;
// - it drops a blank inside a name on the way to the file ("A B     TXT",
//   which a FAT directory can hold, reaches AB.TXT): a name with a blank
//   inside is refused, as a file DOS cannot find or make, before DOSBox can
//   reach another file with it;
// - its random block services move a record from 2^23 on at the position
//   8 MiB nearer the start; such a call goes through its handle services on
//   the same open file instead (dosbox_handle_call).
//
// DOSBox's and FreeDOS's random block services move a block a record at a
// time, DOSBox with a file operation for each: a transfer that the program asks for a byte a record
// goes as a few calls of large records instead (bytes_in_pieces), and
// leaves the block as a byte a record would.
//
// Whether two blocks name one file is told by the true names DOS gives their
// names (function 60h): the drive, folder and name that the spelling
// resolves to through SUBST, JOIN, ASSIGN and the current folders.
#include <cstddef>

#include "machine/directories.h"
#include "machine/dos/dosbox.h"
#include "machine/dos/find.h"
#include "machine/dos/interrupt.h"
#include "machine/files.h"

namespace machine {

using dos::call_interrupt;
using dos::Registers;

namespace {

constexpr uint8_t END_OF_FILE = 1;
constexpr uint8_t PARTIAL_BLOCK = 3;

// Where DOSBox puts a found file's figures in the transfer area.
struct [[gnu::packed]] DosboxSearchRecord {
    uint8_t drive;
    char name[8];
    char ext[3];
    uint8_t attribute;  // 0Ch: the found entry's, where DOSBox tells it
    uint8_t unknown[3];
    uint32_t size;  // 10h
    uint16_t date;  // 14h
    uint16_t time;  // 16h
    uint8_t rest[13];
};
static_assert(sizeof(DosboxSearchRecord) == sizeof(FileControlBlock));
static_assert(offsetof(DosboxSearchRecord, size) == 0x10);
static_assert(offsetof(DosboxSearchRecord, date) == 0x14);
static_assert(offsetof(DosboxSearchRecord, time) == 0x16);

// What DOSBox writes for an extended search: the search block's head, then
// the same record as for an ordinary one.
struct [[gnu::packed]] DosboxExtendedRecord {
    uint8_t head[7];
    DosboxSearchRecord found;
};
static_assert(offsetof(DosboxExtendedRecord, found) == offsetof(ExtendedSearchRecord, entry));

// The transfer area last set, where searches leave their record.
void* transfer_area;
// Where DOSBox's search writes its record, which is longer than the
// program's transfer area need be.
DosboxSearchRecord dosbox_found;
DosboxExtendedRecord dosbox_extended_found;

constexpr uint8_t REFUSED = 0xFF;
constexpr uint16_t NAME_BYTES = 8;
constexpr uint16_t EXT_BYTES = 3;

// A blank with something after it in the same field.
bool blank_inside(const char* field, uint16_t width) {
    bool blank = false;
    for (uint16_t i = 0; i < width; i++) {
        if (field[i] == ' ') {
            blank = true;
        } else if (blank) {
            return true;
        }
    }
    return false;
}

// The 11 name bytes at fields (a block's name, or a rename's new name)
// would reach another file under DOSBox.
bool dosbox_reaches_another(const char* fields) {
    return dos::under_dosbox() && (blank_inside(fields, NAME_BYTES) || blank_inside(fields + NAME_BYTES, EXT_BYTES));
}

uint8_t fcb_service(uint8_t function, void* block) {
    Registers r;
    r.ax = dos::word_of(function, 0);
    r.dx = dos::offset_of(block);
    call_interrupt<0x21>(r);
    return dos::low(r.ax);
}

// The transfer area DOS has now: the program's, a search's own, or one
// that a transfer in pieces has moved on.
void* area_now;

void set_transfer_area(void* buffer) {
    area_now = buffer;
    Registers r;
    r.ax = 0x1A00;
    r.dx = dos::offset_of(buffer);
    call_interrupt<0x21>(r);
}

// The record of a search DOSBox made, in the real layout. DOSBox does not
// tell the attribute of an ordinary search's entry; an ordinary file's is
// taken as 0.
void give_entry(const DosboxSearchRecord& found, SearchRecord* record, uint8_t attribute) {
    record->drive = found.drive;
    for (uint16_t i = 0; i < sizeof record->name; i++) record->name[i] = found.name[i];
    for (uint16_t i = 0; i < sizeof record->ext; i++) record->ext[i] = found.ext[i];
    record->attribute = attribute;
    for (uint8_t& b : record->reserved) b = 0;
    record->time = found.time;
    record->date = found.date;
    record->cluster = 0;
    record->size = found.size;
}

uint8_t search(uint8_t function, FileControlBlock* block) {
    if (!dos::under_dosbox()) return fcb_service(function, block);
    set_transfer_area(&dosbox_found);
    uint8_t result = fcb_service(function, block);
    set_transfer_area(transfer_area);
    if (result == 0) give_entry(dosbox_found, static_cast<SearchRecord*>(transfer_area), 0);
    return result;
}

// "D:NAME.EXT" of a block (no drive for the default one), blanks left out.
void block_text(const FileControlBlock* block, char* out) {
    if (block->drive != 0) {
        *out++ = static_cast<char>('A' + block->drive - 1);
        *out++ = ':';
    }
    for (char c : block->name) {
        if (c != ' ') *out++ = c;
    }
    if (block->ext[0] != ' ') *out++ = '.';
    for (char c : block->ext) {
        if (c != ' ') *out++ = c;
    }
    *out = '\0';
}

// Function 4300h: the attribute of the file or directory a "D:NAME.EXT"
// text names, or the fallback when DOS does not tell it.
uint8_t attribute_of(const char* text, uint8_t fallback) {
    Registers r;
    r.ax = 0x4300;
    r.dx = dos::offset_of(text);
    if (dos::call_interrupt_failed<0x21>(r)) return fallback;
    return dos::low(r.cx);
}

// The attribute of an entry DOSBox's extended search found: 08h for the
// label search's one record, otherwise what DOS tells of the name (DOSBox
// 0.74 may leave the record's attribute byte zero), through the name's
// pattern where its path functions refuse the name itself (find.h).
uint8_t dosbox_found_attribute(const ExtendedControlBlock* block) {
    if (block->attribute == ATTRIBUTE_VOLUME_LABEL) return ATTRIBUTE_VOLUME_LABEL;
    char text[16];
    block_text(reinterpret_cast<const FileControlBlock*>(&dosbox_extended_found.found), text);
    uint8_t attribute = dosbox_extended_found.found.attribute;
    if (dos::refused_under_dosbox(text)) {
        dos::attribute_through_pattern(text, &attribute);
        return attribute;
    }
    return attribute_of(text, attribute);
}

// DOSBox's search for attributes without the label's goes through its
// path search, whose area tells each entry's attribute (find.h); asking
// function 4300h for each entry instead made DOSBox's FAT driver walk the
// folder from its start for every one.
uint8_t extended_search(uint8_t function, ExtendedControlBlock* block) {
    if (!dos::under_dosbox()) return fcb_service(function, block);
    if ((block->attribute & ATTRIBUTE_VOLUME_LABEL) == 0) {
        return dos::search_by_path(function == 0x11, block, static_cast<ExtendedSearchRecord*>(transfer_area),
                                   transfer_area);
    }
    set_transfer_area(&dosbox_extended_found);
    uint8_t result = fcb_service(function, block);
    set_transfer_area(transfer_area);
    if (result != 0) return result;
    auto* record = static_cast<ExtendedSearchRecord*>(transfer_area);
    record->flag = EXTENDED_FLAG;
    for (uint8_t& b : record->reserved) b = 0;
    record->attribute = block->attribute;
    give_entry(dosbox_extended_found.found, &record->entry, dosbox_found_attribute(block));
    return result;
}

// DOSBox's control-block services turn the random record into a current
// block of 16 bits and a record of 7 (block = record / 128) and move the
// records from there: a record from 2^23 on is moved at the wrapped one, a
// byte a record 8 MiB nearer the start. Its blocks' reserved byte 1Bh holds
// the open file's number in the program's file table, so such a call goes
// through the handle services on that same open file (one seek of 32 bits,
// then one read or write) and leaves the block as DOSBox's call would: the
// random record moved on by the records done (a short last one read padded
// with zeros), and the size grown to the end written. A write of no bytes
// cuts or keeps the file there as DOSBox's own write of no records does.
constexpr uint32_t DOSBOX_RECORDS = 0x800000;
constexpr uint16_t DOSBOX_FILE_NUMBER = 0x1B;

bool dosbox_wraps(const FileControlBlock* block, uint16_t records) {
    return dos::under_dosbox() && area_now != nullptr &&
           block->random_record + (records != 0 ? records : 1) > DOSBOX_RECORDS;
}

uint8_t dosbox_handle_call(uint8_t function, FileControlBlock* block, uint16_t* records) {
    uint16_t size = block->record_size;
    uint32_t at = block->random_record * size;
    Registers r;
    r.ax = 0x4200;
    r.bx = reinterpret_cast<const uint8_t*>(block)[DOSBOX_FILE_NUMBER];
    r.cx = static_cast<uint16_t>(at >> 16);
    r.dx = static_cast<uint16_t>(at);
    uint16_t handle = r.bx;
    uint16_t done = 0;
    if (!call_interrupt_failed<0x21>(r)) {
        r.ax = function == 0x27 ? 0x3F00 : 0x4000;
        r.bx = handle;
        r.cx = static_cast<uint16_t>(*records * size);
        r.dx = dos::offset_of(area_now);
        if (!call_interrupt_failed<0x21>(r)) done = r.ax;
    }
    uint16_t whole = static_cast<uint16_t>(done / size);
    uint16_t tail = static_cast<uint16_t>(done % size);
    uint8_t result = whole == *records ? 0 : END_OF_FILE;
    if (tail != 0 && function == 0x27) {
        auto* padding = static_cast<uint8_t*>(area_now) + done;
        for (uint16_t i = tail; i < size; i++) *padding++ = 0;
        whole++;
        result = PARTIAL_BLOCK;
    }
    if (function == 0x28 && at + done > block->file_size) block->file_size = at + done;
    block->random_record += whole;
    block->current_block = static_cast<uint16_t>(block->random_record / 128);
    block->current_record = static_cast<uint8_t>(block->random_record % 128);
    *records = whole;
    return result;
}

// One random block call with the record size the block holds: the result,
// and in *records the count done.
uint8_t block_call(uint8_t function, FileControlBlock* block, uint16_t* records) {
    if (dosbox_wraps(block, *records)) return dosbox_handle_call(function, block, records);
    uint32_t first = block->random_record;
    Registers r;
    r.ax = dos::word_of(function, 0);
    r.cx = *records;
    r.dx = dos::offset_of(block);
    call_interrupt<0x21>(r);
    *records = dos::under_dosbox() ? static_cast<uint16_t>(block->random_record - first) : r.cx;
    return dos::low(r.ax);
}

// The record size for the next piece of a transfer of left bytes at byte
// position at, a piece being one record: the whole rest when it is a whole
// record there, else the largest power of two that both divides the position
// and fits. Each such piece at least doubles the power of two that divides
// the next position, or halves what is left, so a transfer takes at most
// about 32 pieces.
uint16_t piece_record_bytes(uint32_t at, uint16_t left) {
    if (at % left == 0) return left;
    uint16_t size = 1;
    while (size <= left / 2 && at % (size * 2u) == 0) size = static_cast<uint16_t>(size * 2);
    return size;
}

// A transfer of bytes with a record size of 1, made as a few calls of large
// records: DOSBox's services move one record at a time (it seeks, reads or
// writes and updates the directory for each), so a byte a record costs a
// call of the file system a byte. The transfer area moves on with each piece.
// A piece that comes back short is made again a byte a record, so that the
// count is the one a byte a record would give; a read is planned up to the
// size the block holds, and what is asked beyond it is read a byte a record.
// Returns the last call's result and leaves *bytes the count done.
uint8_t bytes_in_pieces(uint8_t function, FileControlBlock* block, uint16_t* bytes) {
    uint32_t start = block->random_record;
    uint16_t wanted = *bytes;
    uint16_t planned = wanted;
    if (function == 0x27) {
        uint32_t known = block->file_size > start ? block->file_size - start : 0;
        if (known < planned) planned = static_cast<uint16_t>(known);
    }
    auto* area = static_cast<uint8_t*>(transfer_area);
    uint16_t done = 0;
    uint8_t result = 0;
    while (done < wanted && result == 0) {
        uint32_t at = start + done;
        bool in_plan = done < planned;
        uint16_t left = static_cast<uint16_t>((in_plan ? planned : wanted) - done);
        uint16_t size = in_plan ? piece_record_bytes(at, left) : 1;
        uint16_t count = in_plan ? 1 : left;
        if (done != 0) set_transfer_area(area + done);
        block->record_size = size;
        block->random_record = at / size;
        uint16_t moved = count;
        result = block_call(function, block, &moved);
        if (size != 1 && (result != 0 || moved != count)) {
            block->record_size = 1;
            block->random_record = at;
            moved = size;
            result = block_call(function, block, &moved);
            size = 1;
        }
        if (moved == 0) break;
        done = static_cast<uint16_t>(done + moved * size);
    }
    if (done != 0) set_transfer_area(area);
    block->record_size = 1;
    block->random_record = start + done;
    block->current_block = static_cast<uint16_t>(block->random_record / 128);
    block->current_record = static_cast<uint8_t>(block->random_record % 128);
    *bytes = done;
    return result;
}

uint8_t random_block(uint8_t function, FileControlBlock* block, uint16_t* records) {
    bool bytes = block->record_size == 1 && *records > 1 && transfer_area != nullptr;
    uint8_t result = bytes ? bytes_in_pieces(function, block, records) : block_call(function, block, records);
    if (dos::under_dosbox() && result == END_OF_FILE && *records > 0 && function == 0x27) result = PARTIAL_BLOCK;
    return result;
}

// A named file's service, unless DOSBox would take the name for another.
uint8_t named_service(uint8_t function, FileControlBlock* block) {
    return dosbox_reaches_another(reinterpret_cast<const char*>(block) + 1) ? REFUSED : fcb_service(function, block);
}

ExtendedControlBlock existing_search;
ExtendedSearchRecord existing_found;

// Whether an ordinary file that holds clusters (read-only, hidden, system
// and directory bits all clear, not empty; a device is empty) has the
// block's name. The program's transfer area is kept.
bool ordinary_file_there(const FileControlBlock* block) {
    constexpr uint8_t EVERY_ENTRY = ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM | ATTRIBUTE_DIRECTORY;
    constexpr uint8_t FORBIDS_CUT = ATTRIBUTE_READ_ONLY | EVERY_ENTRY;
    existing_search = {};
    existing_search.flag = EXTENDED_FLAG;
    existing_search.attribute = EVERY_ENTRY;
    existing_search.block.drive = block->drive;
    for (uint16_t i = 0; i < NAME_BYTES; i++) existing_search.block.name[i] = block->name[i];
    for (uint16_t i = 0; i < EXT_BYTES; i++) existing_search.block.ext[i] = block->ext[i];
    void* kept = transfer_area;
    dos_set_transfer_area(&existing_found);
    bool found = extended_search(0x11, &existing_search) == 0;
    dos_set_transfer_area(kept);
    return found && (existing_found.entry.attribute & FORBIDS_CUT) == 0 && existing_found.entry.size != 0;
}

// Room for a true name: DOS writes at most 128 bytes.
constexpr uint16_t TRUE_NAME_BYTES = 128;
char first_true_name[TRUE_NAME_BYTES];
char second_true_name[TRUE_NAME_BYTES];

// Function 60h: the true name of the block's name, or false. Which DOS
// versions set AX on success differs, so success is told by the name
// written, not by the registers.
bool true_name(const FileControlBlock* block, char* out) {
    char text[16];
    block_text(block, text);
    out[0] = '\0';
    Registers r;
    r.ax = 0x6000;
    r.si = dos::offset_of(text);
    r.di = dos::offset_of(out);
    call_interrupt<0x21>(r);
    return out[0] != '\0';
}

// What function 714Eh (find first, with long names) writes.
struct [[gnu::packed]] LongFindData {
    uint32_t attributes;
    uint8_t times[24];     // creation, last access, last write
    uint32_t size_high;
    uint32_t size_low;
    uint8_t reserved[8];
    char long_name[260];   // NUL-terminated
    char short_name[14];   // empty when the long name is itself a short one
};
static_assert(sizeof(LongFindData) == 318);
static_assert(offsetof(LongFindData, long_name) == 0x2C);
static_assert(offsetof(LongFindData, short_name) == 0x130);

LongFindData long_find;

constexpr uint16_t ANY_ENTRY = 0x0037;   // CL: any of read-only, hidden, system, folder, archive; CH: none required
constexpr uint16_t DOS_TIMES = 1;        // SI: dates and times as DOS packs them
constexpr uint16_t UNSUPPORTED = 0x7100; // AX of a DOS without the long-name functions

// Whether the two texts are the same but for the case of ASCII letters.
bool same_ignoring_case(const char* a, const char* b) {
    for (;; a++, b++) {
        char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

// Functions 714Eh and 71A1h: the long name of the entry the text names, in
// long_find; false without one. DOS before the long-name functions leaves AX
// 7100h, not always with the carry set.
bool find_long_entry(const char* text) {
    Registers r;
    r.ax = 0x714E;
    r.cx = ANY_ENTRY;
    r.si = DOS_TIMES;
    r.dx = dos::offset_of(text);
    r.di = dos::offset_of(&long_find);
    long_find.long_name[0] = '\0';
    if (call_interrupt_failed<0x21>(r) || r.ax == UNSUPPORTED) return false;
    Registers close;
    close.ax = 0x71A1;
    close.bx = r.ax;
    call_interrupt<0x21>(close);
    return long_find.long_name[0] != '\0';
}

}  // namespace

uint16_t dos_long_name(const FileControlBlock* block, char* out, uint16_t capacity) {
    if (capacity == 0) return 0;
    out[0] = '\0';
    char text[16];
    block_text(block, text);
    if (!find_long_entry(text)) return 0;
    const char* own = text[1] == ':' ? text + 2 : text;
    if (same_ignoring_case(long_find.long_name, own)) return 0;
    uint16_t length = 0;
    while (length + 1 < capacity && long_find.long_name[length] != '\0') {
        out[length] = long_find.long_name[length];
        length++;
    }
    out[length] = '\0';
    return length;
}

namespace {

// What dos_file_state searches with and finds: its own block and record, so
// that the program's search and transfer area are left as they were. The
// search is an extended one for hidden and system files too, which an open
// block reaches as well as any other.
ExtendedControlBlock state_search;
ExtendedSearchRecord state_found;

}  // namespace

// DOS keeps no figures of an open file that a program can ask for by its
// control block, so the directory entry of its name tells them; nothing but
// the one program runs under DOS, and a file that DOSBox's host changed or
// put under the name shows there too.
uint8_t dos_file_state(const FileControlBlock* block, FileState* state) {
    auto* bytes = reinterpret_cast<uint8_t*>(&state_search);
    for (uint16_t i = 0; i < sizeof state_search; i++) bytes[i] = 0;
    state_search.flag = EXTENDED_FLAG;
    state_search.attribute = ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM;
    state_search.block.drive = block->drive;
    for (uint16_t i = 0; i < NAME_BYTES; i++) state_search.block.name[i] = block->name[i];
    for (uint16_t i = 0; i < EXT_BYTES; i++) state_search.block.ext[i] = block->ext[i];
    if (dosbox_reaches_another(state_search.block.name)) return REFUSED;
    void* program_area = transfer_area;
    dos_set_transfer_area(&state_found);
    uint8_t result = extended_search(0x11, &state_search);
    if (program_area != nullptr) dos_set_transfer_area(program_area);
    if (result != 0) return REFUSED;
    state->size = state_found.entry.size;
    state->date = state_found.entry.date;
    state->time = state_found.entry.time;
    state->version = 0;
    return 0;
}

// DOS keeps nothing of a file beyond its directory entry that a search
// could hand out.
uint32_t dos_found_version(const ExtendedControlBlock*) { return 0; }

bool dos_same_file(const FileControlBlock* a, const FileControlBlock* b) {
    if (!true_name(a, first_true_name) || !true_name(b, second_true_name)) return false;
    for (uint16_t i = 0; i < TRUE_NAME_BYTES; i++) {
        if (first_true_name[i] != second_true_name[i]) return false;
        if (first_true_name[i] == '\0') return true;
    }
    return true;
}

void dos_set_transfer_area(void* buffer) {
    transfer_area = buffer;
    set_transfer_area(buffer);
}

uint8_t dos_search_first(FileControlBlock* block) { return search(0x11, block); }
uint8_t dos_search_next(FileControlBlock* block) { return search(0x12, block); }

uint8_t dos_search_first_extended(ExtendedControlBlock* block) { return extended_search(0x11, block); }
uint8_t dos_search_next_extended(ExtendedControlBlock* block) { return extended_search(0x12, block); }

uint8_t dos_open(FileControlBlock* block) { return named_service(0x0F, block); }
uint8_t dos_close(FileControlBlock* block) { return fcb_service(0x10, block); }
// DOSBox's FAT driver does not give back all the clusters of a file that a
// create cuts: a file written over one of the same size finds the disk
// short by a cluster, and DOSBox reports the short write as done. An
// ordinary file with bytes in it (no attribute that forbids the cut) is
// deleted first there, which gives its clusters back as a real DOS's cut
// does.
uint8_t dos_create(FileControlBlock* block) {
    if (dos::under_dosbox() && ordinary_file_there(block) && named_service(0x13, block) != 0) return REFUSED;
    return named_service(0x16, block);
}
uint8_t dos_delete(FileControlBlock* block) { return named_service(0x13, block); }

uint8_t dos_rename(FileControlBlock* block) {
    if (!dos::under_dosbox()) return fcb_service(0x17, block);
    // The new name's drive byte, name and extension stand 16 bytes after the
    // old ones; each "?" in the new name keeps the old name's character.
    constexpr uint16_t NEW_NAME = 16;
    FileControlBlock copy = *block;
    auto* bytes = reinterpret_cast<char*>(&copy);
    for (uint16_t i = 1; i <= NAME_BYTES + EXT_BYTES; i++) {
        if (bytes[NEW_NAME + i] == '?') bytes[NEW_NAME + i] = bytes[i];
    }
    if (dosbox_reaches_another(bytes + 1) || dosbox_reaches_another(bytes + NEW_NAME + 1)) return REFUSED;
    return fcb_service(0x17, &copy);
}


namespace {

constexpr uint16_t FAT32_FIRST_CLUSTERS = 0xFFF5;  // a disk of fewer clusters is FAT12 or FAT16

// A folder that can grow (any but the root of a FAT12 or FAT16 disk) may
// have its clusters full of entries, and no search tells: the entries of
// long names that another system wrote lie in it beside the short ones,
// and DOS's searches never show them. So a cluster is kept in reserve for
// every new entry there; a copy that fits to the last cluster is refused
// rather than let DOS grow the folder into the file's room.
uint32_t entry_clusters(uint8_t drive, uint16_t total_clusters) {
    char path[DIRECTORY_PATH_BYTES];
    if (dos_get_directory(drive, path) != 0) return 1;
    return path[0] == '\0' && total_clusters < FAT32_FIRST_CLUSTERS ? 0 : 1;
}

}  // namespace

bool dos_disk_space(uint8_t drive, DiskSpace* space) {
    Registers r;
    r.ax = 0x3600;
    r.dx = drive;
    call_interrupt<0x21>(r);
    if (r.ax == 0xFFFF) return false;
    space->cluster_bytes = static_cast<uint32_t>(r.ax) * r.cx;
    space->free_clusters = r.bx;
    // DOSBox's stand-in figures for a mounted host folder (clusters of 127
    // sectors, which no FAT has) have no clusters of entries to count.
    space->entry_clusters = (r.ax & (r.ax - 1)) != 0 ? 0 : entry_clusters(drive, r.dx);
    return true;
}

// DOS renames only to a free name: the old file goes first. One block
// serves both calls: the old name in its name fields for the delete, then
// the fresh name there and the old one as the new name.
FileControlBlock replace_block;

uint8_t dos_replace_file(const FileControlBlock* fresh, const FileControlBlock* place) {
    constexpr uint16_t NEW_NAME = 16;
    auto* bytes = reinterpret_cast<uint8_t*>(&replace_block);
    const auto* fresh_bytes = reinterpret_cast<const uint8_t*>(fresh);
    const auto* place_bytes = reinterpret_cast<const uint8_t*>(place);
    for (uint16_t i = 0; i <= NAME_BYTES + EXT_BYTES; i++) bytes[i] = place_bytes[i];
    if (dos_delete(&replace_block) != 0) return REFUSED;
    for (uint16_t i = 0; i <= NAME_BYTES + EXT_BYTES; i++) {
        bytes[NEW_NAME + i] = place_bytes[i];
        bytes[i] = fresh_bytes[i];
    }
    return dos_rename(&replace_block);
}

uint8_t dos_random_block_read(FileControlBlock* block, uint16_t* records) {
    return random_block(0x27, block, records);
}

uint8_t dos_random_block_write(FileControlBlock* block, uint16_t* records) {
    return random_block(0x28, block, records);
}

}  // namespace machine
