// kz under DOSBox and on the emulated PC, from the same files, command tail
// and key script, compared at every point both reach: the screen at every
// mark of the script, the screen when kz has ended, the exit status, what
// kz wrote on the console, and the files of drive C afterwards (names and
// contents; DOSBox cannot give a copy the source's date and time).
#pragma once
#include <map>
#include <string>

#include "tests/dosbox/dumps.h"

namespace dosbox {

struct KzCase {
    std::string tail = "";                     // as DOS puts it at PSP:81h: " B:" for "KZ B:"
    std::map<std::string, std::string> files = {};  // drive C's files, by 8.3 name
    KeyScript keys = {};                       // ends with the keys that end kz
    // The console goes to a file and is compared as text, and the screens
    // are not compared: DOS no longer writes the console on the screen.
    bool console_to_file = false;
    // A file written under DOSBox gets the current time, where DOS gives a
    // copy its source's: the listed dates and times are left out.
    bool written_times_differ = false;
};

// What DOSBox showed around kz's run, for checks of a scenario's own.
struct KzOutcome {
    Snapshot before;
    Snapshot after;
    std::string console;  // when the console went to a file
};

// Runs the case on both PCs and reports every difference as a test failure.
KzOutcome compare_kz(const KzCase& run);

}  // namespace dosbox
