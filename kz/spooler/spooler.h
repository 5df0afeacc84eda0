// The print spooler: a user-timer-tick handler that feeds the parallel port
// from memory, installed while kz runs and removed on every way out.
#pragma once

namespace kz {

// Takes the user timer tick (interrupt 1Ch) and unmasks IRQ 7.
void install_spooler();
// Puts the tick vector and the IRQ 7 mask bit back as they were.
void remove_spooler();

}  // namespace kz
