// Where the program is shown: on a PC's own screen, or in a terminal that
// shows the PC's screen (the Linux home). The program asks so that its words
// and looks can fit the home (the exit question names kz rather than DOS,
// the selection is a bar), always in the program code, from this one fact.
#pragma once

namespace machine {

// True when the screen is shown in a terminal; false on the real PC and on
// an emulated PC that no terminal shows.
bool shown_in_terminal();

}  // namespace machine
