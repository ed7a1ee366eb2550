// The printer channel on the DOS device "LPT1" and the sending of tagged
// catalogue entries, one write per entry.
#pragma once

#include <stdint.h>

#include "catalogues/catalogue.h"

extern uint16_t PendingIoError;  // 0: no error

void OpenPrinterChannel();
void SendSequence(TextRef bytes);
void CheckIo();  // ends the program with the failure report on an error
// tags: indexed 1..255; only 1..Count are read.
void SendTaggedCommands(const CommandCatalogue& catalogue, const bool* tags);
