#include "kz/startup/startup.h"

#include "kz/browser/command_loop.h"
#include "kz/browser/dir_table.h"
#include "kz/files/demo_files.h"
#include "kz/files/file_blocks.h"
#include "kz/screen/demo.h"
#include "kz/screen/keys.h"
#include "kz/screen/prompts.h"
#include "kz/screen/mouse.h"
#include "kz/screen/screen.h"
#include "kz/spooler/spooler.h"
#include "kz/core/drive_directories.h"
#include "kz/core/heap.h"
#include "kz/core/stops.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "machine/vectors.h"
#include "runtime/format.h"
#include "runtime/version.h"

namespace kz {

const char SCRATCH_PATTERN[] = "#$&????.??";
bool scratch_files_flag;

namespace {

constexpr uint8_t MODULE_SERVICE_INTERRUPT = 0xF3;

char program_name[] = "c";

constexpr uint16_t USAGE_BYTES = 240;
const char USAGE_PATTERN[] =
    "kz %s, a file manager\r\n\r\n"
    "KZ [drive:]\r\n\r\n"
    "  Lists the files of the drive, A to H (the current drive when none\r\n"
    "  is given), to view, find, copy, rename and delete them.\r\n"
    "  H shows the keys, Q leaves.\r\n$";

bool is_separator(uint8_t c) { return c == ' ' || c == '\t'; }

// The drive number that the first argument asks for, or -1 when it is no
// drive letter from A to H or names a drive the machine does not have.
int16_t drive_argument(int16_t count, char** arguments) {
    if (count == 1) return start_drive;
    int16_t drive = static_cast<int16_t>(to_upper(static_cast<uint8_t>(arguments[1][0])) - 'A');
    if (drive < 0 || drive > static_cast<int16_t>(MAX_DRIVE)) return -1;
    return drive_present(static_cast<uint8_t>(drive)) != 0 ? drive : -1;
}

[[noreturn]] void refuse_drive() {
    write_string(INCORRECT_DRIVE, ATTR_NORMAL);
    write_string("\n", ATTR_NORMAL);
    set_cursor_shape(CURSOR_UNDERLINE);
    machine::dos_terminate(ARGUMENT_EXIT_STATUS);
}

// "/?" is how DOS programs are asked what they take.
bool asks_for_usage(int16_t count, char** arguments) {
    return count > 1 && arguments[1][0] == '/' && arguments[1][1] == '?' && arguments[1][2] == '\0';
}

[[noreturn]] void show_usage() {
    char text[USAGE_BYTES];
    runtime::format(text, sizeof text, USAGE_PATTERN, runtime::VERSION);
    machine::dos_print(text);
    end_program();
}

}  // namespace

// The real PC's entry code has already laid down the frame and cleared the
// zero-initialised static data; the emulated PC starts every run from a
// fresh program image.
void start_up() {
    machine::ProgramFrame frame = machine::program_frame();
    start_heap(frame.static_end, frame.command_tail);
    init_video_config();
    demo_state.pass_ended = remove_demo_files;
    start_demo_from_environment();
    char* arguments[MAX_ARGUMENT_SLOTS];
    int16_t count = split_arguments(static_cast<uint8_t*>(machine::near_pointer(frame.command_tail)), arguments);
    main(count, arguments);
    end_program();
}

int16_t split_arguments(uint8_t* tail, char** arguments) {
    uint8_t length = tail[0];
    char* text = reinterpret_cast<char*>(tail + 1);
    for (uint16_t i = 0; i < length; i++) {
        if (is_separator(static_cast<uint8_t>(text[i]))) text[i] = '\0';
    }
    text[length] = '\0';
    int16_t count = 1;
    for (uint16_t i = 0; i < length; i++) {
        bool starts = text[i] != '\0' && (i == 0 || text[i - 1] == '\0');
        if (!starts) continue;
        arguments[count++] = text + i;
        if (count >= static_cast<int16_t>(MAX_ARGUMENT_SLOTS)) {
            machine::dos_print("\nTOO MANY ARGS$");
            machine::dos_terminate(ARGUMENT_EXIT_STATUS);
        }
    }
    arguments[0] = program_name;
    return count;
}

uint16_t module_service_status() {
    // An empty vector leads to 0000:0000, where no service is: without a
    // resident module service the program simply goes on.
    if (machine::is_null(machine::dos_get_vector(MODULE_SERVICE_INTERRUPT))) return 0;
    return machine::module_service(0, 0);
}

// The start drive is taken first, so that a stop of the heap reserve
// already has a drive to give back.
int main(int16_t count, char** arguments) {
    if (asks_for_usage(count, arguments)) show_usage();
    start_drive = machine::dos_get_default_drive();
    reserve_heap();
    int16_t drive = drive_argument(count, arguments);
    if (drive < 0) refuse_drive();
    install_spooler();
    guard_dos_ends();
    // Taken before the first key request, so that every one of them drops
    // what the mouse did.
    open_mouse();
    drive_name[0] = static_cast<char>('A' + drive);
    clear_screen();
    first_table = static_cast<DirTable*>(allocate(sizeof(DirTable)));
    first_table->opener = first_table;
    drive_directory(static_cast<uint8_t>(drive), first_table->folder);
    current_table = first_table;
    if (module_service_status() != 0) {
        remove_spooler();
        end_program();
    }
    read_directory(static_cast<uint8_t>(drive));
    set_cursor(status_row(), 0);
    show_menu_line(BROWSER_KEYS_LINE);
    set_cursor_shape(CURSOR_BLOCK);
    command_loop();
    shutdown();
    if (scratch_files_flag) delete_file(SCRATCH_PATTERN);
    return 0;
}

void shutdown() {
    clear_screen();
    set_cursor_shape(CURSOR_UNDERLINE);
    remove_spooler();
    machine::dos_select_drive(static_cast<uint8_t>(start_drive & 0xFF));
    restore_drive_directories();
}

}  // namespace kz
