// The printer channel on the DOS device "LPT1" and the sending of tagged
// catalogue entries, one write per entry.
//
// A refused write (or a failed open, at the first tagged entry) ends the
// program with the failure report, written through DOS character output:
//
//   Runtime error NNN at EEEE:FFFF.<CR><LF>
//
// NNN is the DOS error number modulo 256 as three decimal digits, and also the
// exit code. The location names the failing send:
//   EEEE  the catalogue number of the entry being sent, in hex (0001 is the
//         first entry; 0000 for a SendSequence outside SendTaggedCommands);
//   FFFF  the DOS function whose error is reported: 3C00 when the device could
//         not be opened, 4000 when it refused the write.
// So "Runtime error 160 at 001D:4000." is a write fault on entry 29.
#pragma once

#include <stdint.h>

#include "catalogues/catalogue.h"

extern uint16_t PendingIoError;  // 0: no error

// Opens "LPT1" for writing (create, then device information). A failure is
// kept in PendingIoError and shows only when something is sent.
void OpenPrinterChannel();
// Buffers the bytes, writes them out with one DOS write, then CheckIo.
void SendSequence(TextRef bytes);
void CheckIo();  // ends the program with the failure report on an error
// Sends entry `number` (1..Count), one write, as a tagged entry is sent:
// a failure reports that entry.
void SendEntry(const CommandCatalogue& catalogue, uint8_t number);
// Sends every tagged entry in catalogue order, one write each.
// tags: indexed 1..255; only 1..Count are read.
void SendTaggedCommands(const CommandCatalogue& catalogue, const bool* tags);
