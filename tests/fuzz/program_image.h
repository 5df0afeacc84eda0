// The program's static data in this process (the sections that
// program_sections.h names), saved once and laid back before every run.
#pragma once

namespace fuzz {

// Saves the sections as they are now; stops the process when it has none.
void save_program_image();
// Lays the saved sections back.
void restore_program_image();

}  // namespace fuzz
