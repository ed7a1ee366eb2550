// The KX-P1180's command catalogue: its control pieces and its 42 entries, in
// the order the list shows and the dispatch sends them. Every entry is one piece.
#include "catalogues/catalogue.h"
#include "catalogues/catalogue_table.h"

namespace {

// Switch pieces: on-bytes, off-bytes.
ControlPiece Emphasized(uint8_t on) { return on ? Bytes(kEsc, 'E') : Bytes(kEsc, 'F'); }
// Both forms are one bare control byte with no ESC in front. Pitch20 below sends the same 0x0F as
// its last byte.
ControlPiece Compressed(uint8_t on) { return on ? Bytes(0x0F) : Bytes(0x12); }
ControlPiece DoubleStrike(uint8_t on) { return on ? Bytes(kEsc, 'G') : Bytes(kEsc, 'H'); }
// The argument is the byte value 1 or 0, not a digit character: on is 1B 77 01, off is 1B 77 00.
// The zero is part of the command and counts in the piece's length. Only letter case separates
// this from DoubleWide, which sends 'W'.
ControlPiece DoubleHigh(uint8_t on) { return on ? Bytes(kEsc, 'w', 1) : Bytes(kEsc, 'w', 0); }
ControlPiece DoubleWide(uint8_t on) { return on ? Bytes(kEsc, 'W', 1) : Bytes(kEsc, 'W', 0); }
ControlPiece Italics(uint8_t on) { return on ? Bytes(kEsc, '4') : Bytes(kEsc, '5'); }
ControlPiece Proportional(uint8_t on) { return on ? Bytes(kEsc, 'p', 1) : Bytes(kEsc, 'p', 0); }
// Off is ESC T without an argument, the same bytes Superscript gives for off, so a single entry,
// 39, ends either one.
ControlPiece Subscript(uint8_t on) { return on ? Bytes(kEsc, 'S', 1) : Bytes(kEsc, 'T'); }
// The 0 here selects superscript and does not mean off; Subscript sends 1 in the same place.
ControlPiece Superscript(uint8_t on) { return on ? Bytes(kEsc, 'S', 0) : Bytes(kEsc, 'T'); }
ControlPiece Underlined(uint8_t on) { return on ? Bytes(kEsc, '-', 1) : Bytes(kEsc, '-', 0); }
ControlPiece IbmGraphics(uint8_t on) { return on ? Bytes(kEsc, 't', 1) : Bytes(kEsc, 't', 0); }
ControlPiece Nlq(uint8_t on) { return on ? Bytes(kEsc, 'x', 1) : Bytes(kEsc, 'x', 0); }
// The two forms differ in length: on carries an argument byte, off is a different command without
// one.
ControlPiece SkipPerf(uint8_t on) { return on ? Bytes(kEsc, 'N', 8) : Bytes(kEsc, 'O'); }

// Fixed pieces.
ControlPiece FormFeed() { return Bytes(0x0C); }
ControlPiece LineFeed() { return Bytes(0x0A); }
ControlPiece ResetPrinter() { return Bytes(kEsc, '@'); }
ControlPiece Cancel() { return Bytes(0x18); }
ControlPiece Pitch10() { return Bytes(kEsc, 'P'); }
ControlPiece Pitch12() { return Bytes(kEsc, 'M'); }
ControlPiece Pitch15() { return Bytes(kEsc, 'g'); }
// These are the bytes of Pitch12 followed by the on-byte of Compressed. Entries 5 to 7 do not send
// 0x12, the off-byte of Compressed; entry 9 does.
ControlPiece Pitch20() { return Bytes(kEsc, 'M', 0x0F); }
// The digits run against the names: set 1 is ESC '7' and set 2 is ESC '6'.
ControlPiece IbmCharSet1() { return Bytes(kEsc, '7'); }
ControlPiece IbmCharSet2() { return Bytes(kEsc, '6'); }
ControlPiece NlqCourier() { return Bytes(kEsc, 'k', 0); }
ControlPiece NlqSansSerif() { return Bytes(kEsc, 'k', 1); }
ControlPiece NlqPrestige() { return Bytes(kEsc, 'k', 3); }
ControlPiece NlqBoldPs() { return Bytes(kEsc, 'k', 3); }
// The quoted digit is a character, so this sends 1B 30, unlike the plain 0 in NlqCourier, which
// sends a zero byte.
ControlPiece Lpi8() { return Bytes(kEsc, '0'); }
ControlPiece Spacing7of72() { return Bytes(kEsc, '1'); }
ControlPiece Lpi6() { return Bytes(kEsc, '2'); }

// The table holds function pointers and argument bytes; a piece runs only when BuildSequence calls
// it. Entry 39, for example, calls Subscript(0) and yields 1B 54. Calls left out of the braces are
// null and so count as empty. Position matters beyond display: tagged entries go out in ascending
// number, so Reset Printer (3) is sent before Italics On (21) when both are tagged.
constexpr CatalogueEntry kEntries[] = {
    {1, "Form Feed", {Fixed(FormFeed)}},
    {2, "Line Feed", {Fixed(LineFeed)}},
    {3, "Reset Printer", {Fixed(ResetPrinter)}},
    {4, "Cancel", {Fixed(Cancel)}},
    {5, "10 cpi", {Fixed(Pitch10)}},
    {6, "12 cpi", {Fixed(Pitch12)}},
    {7, "15 cpi", {Fixed(Pitch15)}},
    {8, "17 cpi (compressed) On", {On(Compressed)}},
    {9, "Compressed Off", {Off(Compressed)}},
    {10, "20 cpi", {Fixed(Pitch20)}},
    {11, "IBM Graphics On", {On(IbmGraphics)}},
    {12, "IBM Graphics Off", {Off(IbmGraphics)}},
    {13, "IBM Char Set 1", {Fixed(IbmCharSet1)}},
    {14, "IBM Char Set 2", {Fixed(IbmCharSet2)}},
    {15, "NLQ On", {On(Nlq)}},
    {16, "NLQ Off", {Off(Nlq)}},
    {17, "NLQ Courier", {Fixed(NlqCourier)}},
    {18, "NLQ Sans Serif", {Fixed(NlqSansSerif)}},
    {19, "NLQ Prestige", {Fixed(NlqPrestige)}},
    {20, "NLQ Bold PS", {Fixed(NlqBoldPs)}},
    {21, "Italics On", {On(Italics)}},
    {22, "Italics Off", {Off(Italics)}},
    {23, "Double High On", {On(DoubleHigh)}},
    {24, "Double High Off", {Off(DoubleHigh)}},
    {25, "Double Wide On", {On(DoubleWide)}},
    {26, "Double Wide Off", {Off(DoubleWide)}},
    {27, "PS On", {On(Proportional)}},
    {28, "PS Off", {Off(Proportional)}},
    {29, "Emphasized On", {On(Emphasized)}},
    {30, "Emphasized Off", {Off(Emphasized)}},
    {31, "Underlined On", {On(Underlined)}},
    {32, "Underlined Off", {Off(Underlined)}},
    {33, "Double-Strike On", {On(DoubleStrike)}},
    {34, "Double-Strike Off", {Off(DoubleStrike)}},
    {35, "Skip Perf On", {On(SkipPerf)}},
    {36, "Skip Perf Off", {Off(SkipPerf)}},
    {37, "Subscript On", {On(Subscript)}},
    {38, "Superscript On", {On(Superscript)}},
    {39, "Sub/Superscript Off", {Off(Subscript)}},
    {40, "8 lpi", {Fixed(Lpi8)}},
    {41, "7/72\" spacing", {Fixed(Spacing7of72)}},
    {42, "6 lpi", {Fixed(Lpi6)}},
};

// Count is a uint8_t, so a table can have at most 255 entries; 256 would convert to 0 here.
constexpr uint8_t kCount = sizeof(kEntries) / sizeof(kEntries[0]);
static_assert(kCount == 42, "the KX-P1180 has 42 commands");
// Lookup goes by array position and ignores the number field, so this check keeps the written
// numbers equal to the positions used. It also rejects an entry whose first piece is empty, which
// would send nothing.
static_assert(NumberedInOrder(kEntries), "entries are numbered 1..42 in list order");

}  // namespace

// Declared for the programs in the header the printers' table makes.
extern constinit const CommandCatalogue KxP1180Catalogue = {"KX-P1180", kCount, kEntries, nullptr};
