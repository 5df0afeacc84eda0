// The port accesses and the interrupt flag of the real PC, each a single
// instruction and compiled inline wherever it is used: a placed interrupt
// handler (machine/interrupt_handler.h) may call nothing outside its copy.
// Every source of the DOS build includes this first (dos.mk); machine/ports.h
// then only declares the same functions again. kz's function instrumentation
// would put a call of the stack check into every inlined copy, so they carry
// none.
#pragma once
#include <cstdint>

namespace machine {

[[gnu::always_inline, gnu::no_instrument_function]] inline uint8_t port_in(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port) : "memory");
    return value;
}

[[gnu::always_inline, gnu::no_instrument_function]] inline void port_out(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port) : "memory");
}

[[gnu::always_inline, gnu::no_instrument_function]] inline void interrupts_off() { asm volatile("cli" : : : "memory"); }

[[gnu::always_inline, gnu::no_instrument_function]] inline void interrupts_on() { asm volatile("sti" : : : "memory"); }

}  // namespace machine
