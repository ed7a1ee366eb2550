// The main flow both programs share: start the parts, run the pick list over
// the printer's catalogue, send the tagged commands, clean up.
#pragma once

#include "catalogues/catalogue.h"

// Room for the labels of the catalogue listed: the larger printer's 45, so
// that the DOS programs keep their memory. printermenu, whose catalogue is
// read from a file, is built with MENU_LABELS=255, the pick list's most.
#ifndef MENU_LABELS
#define MENU_LABELS 45
#endif
constexpr uint8_t kMaxLabels = MENU_LABELS;

extern ShortText<40> Labels[kMaxLabels];

void FillLabels(const CommandCatalogue& catalogue);
void RunMenuProgram(const CommandCatalogue& catalogue);
