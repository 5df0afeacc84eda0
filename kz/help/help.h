// The help screen: one section of the help file shown over the saved screen
// until Esc.
#pragma once
#include <cstdint>

namespace kz {

// Shows the section; on return the screen, cursor and default drive are as
// before. When it cannot be shown, a message goes on row 24 and the menu line
// is put back.
void show_help(int16_t topic, const char* menu_line);

}  // namespace kz
