// What the start-up code (start.S) offers the DOS PC: the interrupt vectors
// it takes over and the critical-error code its int 24h handler records.
#pragma once

#include <stdint.h>

extern "C" {
// Gives back every vector taken over at start-up; safe to call twice.
void DosRestoreVectors();
// Set by the critical-error handler: that it ran, and DOS's error code.
extern volatile uint8_t DosCriticalSeen;
extern volatile uint8_t DosCriticalCode;
// Called by the start-up code once the run-time support is up.
[[noreturn]] void DosMain();
}
