// The flow of a send without the list (--send): the printer channel opened
// as the menu opens it, then the given entries sent in the order given, one
// write each, through the same dispatch. A failure ends the program as it
// ends the menu ("Runtime error NNN at EEEE:FFFF.", its exit code).
#pragma once

#include <stdint.h>

#include "catalogues/catalogue.h"

// numbers: `count` entry numbers, each 1..catalogue.Count.
void RunSendProgram(const CommandCatalogue& catalogue, const uint8_t* numbers, uint16_t count);
