// The report that ends the program after a refused printer write.
#pragma once

#include <stdint.h>

// Writes "Runtime error NNN at SSSS:OOOO." and CR LF to standard output, one
// character at a time through DOS character output (int 21h, 06h), then ends
// the program with exit code error % 256. NNN is error % 256 in three decimal
// digits; SSSS and OOOO are the two location words in four hex digits.
[[noreturn]] void IoFailureReport(uint16_t error, uint16_t location_high, uint16_t location_low);
