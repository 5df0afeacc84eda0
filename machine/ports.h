// I/O ports and the interrupt flag.
#pragma once
#include <cstdint>

namespace machine {

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);
// CLI and STI.
void interrupts_off();
void interrupts_on();

}  // namespace machine
