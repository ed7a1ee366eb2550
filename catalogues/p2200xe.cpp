// The P2200XE's command catalogue: its control pieces and its 45 entries, in
// the order the list shows and the dispatch sends them.
#include "catalogues/catalogue.h"
#include "catalogues/catalogue_table.h"

namespace {

// Switch pieces: on-bytes, off-bytes.
ControlPiece Emphasized(uint8_t on) { return on ? Bytes(kEsc, 'E') : Bytes(kEsc, 'F'); }
// These are single control bytes without a prefix, so the whole command is 0x0F or 0x12.
ControlPiece Compressed(uint8_t on) { return on ? Bytes(0x0F) : Bytes(0x12); }
ControlPiece DoubleStrike(uint8_t on) { return on ? Bytes(kEsc, 'G') : Bytes(kEsc, 'H'); }
// The prefix is FS (0x1C), not ESC, so on is 1C 56 01. The piece functions are local to this file,
// which lets the other catalogue use the same names for different bytes.
ControlPiece DoubleHigh(uint8_t on) { return on ? Bytes(kFs, 'V', 1) : Bytes(kFs, 'V', 0); }
ControlPiece DoubleWide(uint8_t on) { return on ? Bytes(kEsc, 'W', 1) : Bytes(kEsc, 'W', 0); }
ControlPiece Italics(uint8_t on) { return on ? Bytes(kEsc, '4') : Bytes(kEsc, '5'); }
ControlPiece Proportional(uint8_t on) { return on ? Bytes(kEsc, 'p', 1) : Bytes(kEsc, 'p', 0); }
// Off takes no argument and equals the off form of Superscript, so entry 43 serves both through
// Off(Subscript).
ControlPiece Subscript(uint8_t on) { return on ? Bytes(kEsc, 'S', 1) : Bytes(kEsc, 'T'); }
// On sends a zero argument: ESC S 0 is superscript, ESC S 1 subscript.
ControlPiece Superscript(uint8_t on) { return on ? Bytes(kEsc, 'S', 0) : Bytes(kEsc, 'T'); }
ControlPiece Underlined(uint8_t on) { return on ? Bytes(kEsc, '-', 1) : Bytes(kEsc, '-', 0); }
ControlPiece IbmGraphics(uint8_t on) { return on ? Bytes(kEsc, 't', 1) : Bytes(kEsc, 't', 0); }
// On selects draft quality, off letter quality.
ControlPiece Draft(uint8_t on) { return on ? Bytes(kEsc, 'x', 0) : Bytes(kEsc, 'x', 1); }
ControlPiece SkipPerf(uint8_t on) { return on ? Bytes(kEsc, 'N', 4) : Bytes(kEsc, 'O'); }
// This setting is separate from Draft, and the draft pitch entries send both. Entry 7 is the only
// one that sends the off form, so entries 15 and 16 change Draft without touching it.
ControlPiece HiSpeedDraft(uint8_t on) { return on ? Bytes(kFs, 'S', 1) : Bytes(kFs, 'S', 0); }

// Fixed pieces.
ControlPiece FormFeed() { return Bytes(0x0C); }
ControlPiece LineFeed() { return Bytes(0x0A); }
// Reset also uses the FS prefix here; ESC '@' would be a different sequence.
ControlPiece ResetPrinter() { return Bytes(kFs, '@'); }
ControlPiece Cancel() { return Bytes(0x18); }
ControlPiece Pitch10() { return Bytes(kEsc, 'P'); }
ControlPiece Pitch12() { return Bytes(kEsc, 'M'); }
ControlPiece Pitch15() { return Bytes(kEsc, 'g'); }
// One command with an argument byte, where the 5 is the value 0x05 and not the character '5'.
ControlPiece Pitch20() { return Bytes(kEsc, '!', 5); }
ControlPiece Lpi8() { return Bytes(kEsc, '0'); }
ControlPiece Lpi6() { return Bytes(kEsc, '2'); }

// Typeface selection: ESC "k" and the typeface byte.
ControlPiece Typeface(uint8_t n) { return Bytes(kEsc, 'k', n); }
// Passes a typeface byte through the field that otherwise holds a switch value. Face(0x00) is
// still a real call, because emptiness is judged by the function pointers and not by the byte.
// Being constexpr, it can be used in the table below.
constexpr PieceCall Face(uint8_t n) { return WithByte(Typeface, n); }

// Pieces are joined from left to right into one sequence, which the channel sends as a unit. Entry
// 7 gives 1C 53 00, 1B 78 00, 1B 4D: eight bytes that turn high-speed off, draft on and then set
// the pitch. The typeface entries 18 to 24 begin with Off(Draft), which is ESC x 1, the same bytes
// as LQ; Courier (17) sends only its typeface byte command. Quoted arguments are character codes,
// so Face('2') sends 0x32, not 2.
constexpr CatalogueEntry kEntries[] = {
    {1, "Form Feed", {Fixed(FormFeed)}},
    {2, "Line Feed", {Fixed(LineFeed)}},
    {3, "Reset Printer", {Fixed(ResetPrinter)}},
    {4, "Cancel", {Fixed(Cancel)}},
    {5, "10 cpi", {Fixed(Pitch10)}},
    {6, "12 cpi", {Fixed(Pitch12)}},
    {7, "12 cpi draft", {Off(HiSpeedDraft), On(Draft), Fixed(Pitch12)}},
    {8, "12 cpi hi-speed draft", {On(HiSpeedDraft), On(Draft), Fixed(Pitch12)}},
    {9, "15 cpi", {Fixed(Pitch15)}},
    {10, "17 cpi/Compressed On", {On(Compressed)}},
    {11, "Compressed Off", {Off(Compressed)}},
    {12, "20 cpi", {Fixed(Pitch20)}},
    {13, "IBM Graphics On", {On(IbmGraphics)}},
    {14, "IBM Graphics Off", {Off(IbmGraphics)}},
    {15, "LQ", {Off(Draft)}},
    {16, "Draft", {On(Draft)}},
    {17, "Courier", {Face(0x00)}},
    {18, "ITC Souvenir 10", {Off(Draft), Fixed(Pitch10), Face(0x0F)}},
    {19, "Fast Focus 10", {Off(Draft), Fixed(Pitch10), Face('2')}},
    {20, "Fast Focus 12", {Off(Draft), Fixed(Pitch12), Face('3')}},
    {21, "Prestige Elite 12", {Off(Draft), Face(0x13)}},
    {22, "Helvetica 10 point PS", {Off(Draft), On(Proportional), Face(0x10)}},
    {23, "Times 10 point PS", {Off(Draft), On(Proportional), Face(0x12)}},
    {24, "Bold PS", {Off(Draft), On(Proportional), Face('"')}},
    {25, "Italics On", {On(Italics)}},
    {26, "Italics Off", {Off(Italics)}},
    {27, "Double High On", {On(DoubleHigh)}},
    {28, "Double High Off", {Off(DoubleHigh)}},
    {29, "Double Wide On", {On(DoubleWide)}},
    {30, "Double Wide Off", {Off(DoubleWide)}},
    {31, "PS On", {On(Proportional)}},
    {32, "PS Off", {Off(Proportional)}},
    {33, "Emphasized On", {On(Emphasized)}},
    {34, "Emphasized Off", {Off(Emphasized)}},
    {35, "Underlined On", {On(Underlined)}},
    {36, "Underlined Off", {Off(Underlined)}},
    {37, "Double-Strike On", {On(DoubleStrike)}},
    {38, "Double-Strike Off", {Off(DoubleStrike)}},
    {39, "Skip Perf On", {On(SkipPerf)}},
    {40, "Skip Perf Off", {Off(SkipPerf)}},
    {41, "Subscript On", {On(Subscript)}},
    {42, "Superscript On", {On(Superscript)}},
    {43, "Sub/Superscript Off", {Off(Subscript)}},
    {44, "8 lpi", {Fixed(Lpi8)}},
    {45, "6 lpi", {Fixed(Lpi6)}},
};

// The count follows the table, so adding a row also means changing the expected 45 below.
constexpr uint8_t kCount = sizeof(kEntries) / sizeof(kEntries[0]);
static_assert(kCount == 45, "the P2200XE has 45 commands");
// Tags and failure reports use the entry number while lookup uses the array position, so a row
// inserted without renumbering the rest must not compile.
static_assert(NumberedInOrder(kEntries), "entries are numbered 1..45 in list order");

}  // namespace

// Declared for the programs in the header the printers' table makes.
extern constinit const CommandCatalogue P2200xeCatalogue = {"P2200XE", kCount, kEntries, nullptr};
