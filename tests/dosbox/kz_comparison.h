// kz under DOSBox and on the emulated PC, from the same files, command tail
// and key script, compared at every point both reach: the screen at every
// mark of the script, the screen when kz has ended, the exit status, what
// kz wrote on the console, and the files of drive C afterwards (names and
// contents; on a host folder DOSBox cannot give a copy the source's date and
// time, on a FAT image it can, and there they are compared too), and drive
// C's current directory afterwards.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/dosbox/dumps.h"
#include "tests/dosbox/fat_image.h"

namespace dosbox {

struct KzCase {
    std::string tail = "";                     // as DOS puts it at PSP:81h: " B:" for "KZ B:"
    std::map<std::string, std::string> files = {};  // drive C's files, by 8.3 name or path ("DOCS/NOTES.TXT")
    std::vector<std::string> folders = {};     // drive C's folders, parents first ("DOCS", "DOCS/LETTERS")
    std::string directory = "";                // drive C's current directory when kz starts ("DOCS")
    // Hidden (02h) and system (04h) bits of entries by path, for an image:
    // set with mattrib there, marked on the emulated PC's folder; read-only
    // (01h) only for an image: set with mattrib, and the emulated PC's file
    // made one the user may not write.
    std::map<std::string, uint8_t> attributes = {};
    KeyScript keys = {};                       // ends with the keys that end kz
    // The console goes to a file and is compared as text, and the screens
    // are not compared: DOS no longer writes the console on the screen.
    bool console_to_file = false;
    // A file written under DOSBox gets the current time, where DOS gives a
    // copy its source's: the listed dates and times are left out.
    bool written_times_differ = false;
    // Drive C under DOSBox is a copy of this FAT image (kz.img), emptied
    // first when empty_image is set, instead of a host folder: the files are
    // put on it and read back with mtools. The emulated PC's drive C holds
    // what the image holds, with the same dates and times.
    std::string image = "";
    bool empty_image = false;
    // KZ.EXE runs from drive C, the image's own, instead of from the lab.
    bool program_on_c = false;
    // The screen's rows: under DOSBox ROWS sets them before kz starts (and
    // 25 again after the last snapshot); the emulated PC is given them.
    int rows = 25;
    // The exit status kz ends with on both PCs (the errorlevel under DOS).
    int exit_status = 0;
    // What a change mark of the keys writes: a file of drive C by 8.3 name,
    // and its new bytes (up to 1 KiB), written in place as another program
    // would.
    std::string changed = "";
    std::string changed_bytes = "";
};

// What DOSBox showed around kz's run, for checks of a scenario's own.
struct KzOutcome {
    std::string directory_after;  // drive C's current directory when kz has ended, as CD shows it
    Snapshot before;
    Snapshot after;
    std::string console;  // when the console went to a file
    std::vector<ScreenDump> marks;  // the screens at the marks
};

// Runs the case on both PCs and reports every difference as a test failure.
KzOutcome compare_kz(const KzCase& run);

// Runs kz under DOSBox alone, on the image as drive C, with the script; the
// screens at its marks.
std::vector<ScreenDump> kz_marks_on(const FatImage& disk, const KeyScript& keys);

}  // namespace dosbox
