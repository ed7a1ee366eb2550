// The main flow both programs share: start the parts, run the pick list over
// the printer's catalogue, send the tagged commands, clean up.
#pragma once

#include "catalogues/catalogue.h"

// Large enough for either printer's catalogue.
constexpr uint8_t kMaxLabels = 45;

extern ShortText<40> Labels[kMaxLabels];

void FillLabels(const CommandCatalogue& catalogue);
void RunMenuProgram(const CommandCatalogue& catalogue);
