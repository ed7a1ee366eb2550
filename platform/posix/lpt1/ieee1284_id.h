// A printer's IEEE 1284 device ID ("MFG:EPSON;MDL:LQ-590;CMD:ESCPL2;"), as the
// kernel passes it on, made into the printer's own name for a listing.
#pragma once

#include <string>

namespace vpc {

// "EPSON LQ-590": the maker and the model (the model alone when it names the
// maker already, or its initials: "HP LaserJet" of "Hewlett-Packard"), else the description; ""
// when the ID names neither. Both the short keys (MFG, MDL, DES) and the long ones the parallel
// port's probe writes (MANUFACTURER, MODEL, DESCRIPTION) are read, one pair per ';' or line. The
// text is the printer's own: it is shown escaped by the caller.
std::string PrinterName(const std::string& device_id);

}  // namespace vpc
