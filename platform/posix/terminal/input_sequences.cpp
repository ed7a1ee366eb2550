#include "platform/posix/terminal/input_sequences.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace vpc {
namespace {

constexpr uint8_t S = kModShift;
constexpr uint8_t C = kModCtrl;

// clang-format off
constexpr Sequence kSequences[] = {
    // CSI letter, or CSI 1 ; mods letter (xterm, VTE, tmux, screen).
    {"\x1b[A", Is::kLetterKey, Key::kUp},      {"\x1b[B", Is::kLetterKey, Key::kDown},
    {"\x1b[C", Is::kLetterKey, Key::kRight},   {"\x1b[D", Is::kLetterKey, Key::kLeft},
    {"\x1b[H", Is::kLetterKey, Key::kHome},    {"\x1b[F", Is::kLetterKey, Key::kEnd},
    {"\x1b[E", Is::kLetterKey, Key::kCenter},  {"\x1b[G", Is::kLetterKey, Key::kCenter},  // G: Linux console keypad 5
    {"\x1b[P", Is::kLetterKey, Key::kF1},      {"\x1b[Q", Is::kLetterKey, Key::kF2},
    {"\x1b[R", Is::kLetterKey, Key::kF3},      {"\x1b[S", Is::kLetterKey, Key::kF4},
    {"\x1b[Z", Is::kLetterKey, Key::kTab, S},
    // rxvt: Shift with the arrows.
    {"\x1b[a", Is::kBareKey, Key::kUp, S},    {"\x1b[b", Is::kBareKey, Key::kDown, S},
    {"\x1b[c", Is::kBareKey, Key::kRight, S}, {"\x1b[d", Is::kBareKey, Key::kLeft, S},
    // CSI code ~ (rxvt also ends it with $ ^ @ for Shift, Ctrl, both):
    // VT220 codes. 25..34 are F13..F20, which the Linux console and rxvt
    // send for Shift-F3..Shift-F10.
    {"\x1b[1~", Is::kKey, Key::kHome},     {"\x1b[2~", Is::kKey, Key::kInsert},
    {"\x1b[3~", Is::kKey, Key::kDelete},   {"\x1b[4~", Is::kKey, Key::kEnd},
    {"\x1b[5~", Is::kKey, Key::kPageUp},   {"\x1b[6~", Is::kKey, Key::kPageDown},
    {"\x1b[7~", Is::kKey, Key::kHome},     {"\x1b[8~", Is::kKey, Key::kEnd},
    {"\x1b[11~", Is::kKey, Key::kF1},      {"\x1b[12~", Is::kKey, Key::kF2},
    {"\x1b[13~", Is::kKey, Key::kF3},      {"\x1b[14~", Is::kKey, Key::kF4},
    {"\x1b[15~", Is::kKey, Key::kF5},      {"\x1b[17~", Is::kKey, Key::kF6},
    {"\x1b[18~", Is::kKey, Key::kF7},      {"\x1b[19~", Is::kKey, Key::kF8},
    {"\x1b[20~", Is::kKey, Key::kF9},      {"\x1b[21~", Is::kKey, Key::kF10},
    {"\x1b[23~", Is::kKey, Key::kF11},     {"\x1b[24~", Is::kKey, Key::kF12},
    {"\x1b[25~", Is::kKey, Key::kF3, S},   {"\x1b[26~", Is::kKey, Key::kF4, S},
    {"\x1b[28~", Is::kKey, Key::kF5, S},   {"\x1b[29~", Is::kKey, Key::kF6, S},
    {"\x1b[31~", Is::kKey, Key::kF7, S},   {"\x1b[32~", Is::kKey, Key::kF8, S},
    {"\x1b[33~", Is::kKey, Key::kF9, S},   {"\x1b[34~", Is::kKey, Key::kF10, S},
    {"\x1b[27~", Is::kOtherKeys},
    // The keyboard protocol (CSI code ; mods u): the keys with a code of
    // their own, then any other code as the character it is. With its
    // "disambiguate" level every keypad key has a code of its own: the key
    // or character it stands for, as the same key sends it without the
    // protocol.
    {"\x1b[9u", Is::kKey, Key::kTab},        {"\x1b[13u", Is::kKey, Key::kEnter},
    {"\x1b[27u", Is::kKey, Key::kEscape},    {"\x1b[8u", Is::kKey, Key::kBackspace},
    {"\x1b[127u", Is::kKey, Key::kBackspace},
    {"\x1b[57399u", Is::kKey, Key::kChar, 0, '0'}, {"\x1b[57400u", Is::kKey, Key::kChar, 0, '1'},
    {"\x1b[57401u", Is::kKey, Key::kChar, 0, '2'}, {"\x1b[57402u", Is::kKey, Key::kChar, 0, '3'},
    {"\x1b[57403u", Is::kKey, Key::kChar, 0, '4'}, {"\x1b[57404u", Is::kKey, Key::kChar, 0, '5'},
    {"\x1b[57405u", Is::kKey, Key::kChar, 0, '6'}, {"\x1b[57406u", Is::kKey, Key::kChar, 0, '7'},
    {"\x1b[57407u", Is::kKey, Key::kChar, 0, '8'}, {"\x1b[57408u", Is::kKey, Key::kChar, 0, '9'},
    {"\x1b[57409u", Is::kKey, Key::kChar, 0, '.'}, {"\x1b[57410u", Is::kKey, Key::kChar, 0, '/'},
    {"\x1b[57411u", Is::kKey, Key::kChar, 0, '*'}, {"\x1b[57412u", Is::kKey, Key::kChar, 0, '-'},
    {"\x1b[57413u", Is::kKey, Key::kChar, 0, '+'}, {"\x1b[57414u", Is::kKey, Key::kEnter},
    {"\x1b[57415u", Is::kKey, Key::kChar, 0, '='}, {"\x1b[57416u", Is::kKey, Key::kChar, 0, ','},
    {"\x1b[57417u", Is::kKey, Key::kLeft},         {"\x1b[57418u", Is::kKey, Key::kRight},
    {"\x1b[57419u", Is::kKey, Key::kUp},           {"\x1b[57420u", Is::kKey, Key::kDown},
    {"\x1b[57421u", Is::kKey, Key::kPageUp},       {"\x1b[57422u", Is::kKey, Key::kPageDown},
    {"\x1b[57423u", Is::kKey, Key::kHome},         {"\x1b[57424u", Is::kKey, Key::kEnd},
    {"\x1b[57425u", Is::kKey, Key::kInsert},       {"\x1b[57426u", Is::kKey, Key::kDelete},
    {"\x1b[57427u", Is::kKey, Key::kCenter},
    {"\x1b[u", Is::kKeyReport},
    // ESC O letter, optionally with a modifier parameter (ESC O 2 P, ESC O 1;2 P).
    {"\x1bOA", Is::kKey, Key::kUp},     {"\x1bOB", Is::kKey, Key::kDown},
    {"\x1bOC", Is::kKey, Key::kRight},  {"\x1bOD", Is::kKey, Key::kLeft},
    {"\x1bOH", Is::kKey, Key::kHome},   {"\x1bOF", Is::kKey, Key::kEnd},
    {"\x1bOE", Is::kKey, Key::kCenter}, {"\x1bOM", Is::kKey, Key::kEnter},
    {"\x1bOP", Is::kKey, Key::kF1},     {"\x1bOQ", Is::kKey, Key::kF2},
    {"\x1bOR", Is::kKey, Key::kF3},     {"\x1bOS", Is::kKey, Key::kF4},
    // rxvt: Ctrl with the arrows.
    {"\x1bOa", Is::kKey, Key::kUp, C},  {"\x1bOb", Is::kKey, Key::kDown, C},
    {"\x1bOc", Is::kKey, Key::kRight, C}, {"\x1bOd", Is::kKey, Key::kLeft, C},
    // The keypad in application mode: the character it types.
    {"\x1bOj", Is::kKey, Key::kChar, 0, '*'}, {"\x1bOk", Is::kKey, Key::kChar, 0, '+'},
    {"\x1bOl", Is::kKey, Key::kChar, 0, ','}, {"\x1bOm", Is::kKey, Key::kChar, 0, '-'},
    {"\x1bOn", Is::kKey, Key::kChar, 0, '.'}, {"\x1bOo", Is::kKey, Key::kChar, 0, '/'},
    {"\x1bOp", Is::kKey, Key::kChar, 0, '0'}, {"\x1bOq", Is::kKey, Key::kChar, 0, '1'},
    {"\x1bOr", Is::kKey, Key::kChar, 0, '2'}, {"\x1bOs", Is::kKey, Key::kChar, 0, '3'},
    {"\x1bOt", Is::kKey, Key::kChar, 0, '4'}, {"\x1bOu", Is::kKey, Key::kChar, 0, '5'},
    {"\x1bOv", Is::kKey, Key::kChar, 0, '6'}, {"\x1bOw", Is::kKey, Key::kChar, 0, '7'},
    {"\x1bOx", Is::kKey, Key::kChar, 0, '8'}, {"\x1bOy", Is::kKey, Key::kChar, 0, '9'},
    {"\x1bOX", Is::kKey, Key::kChar, 0, '='},
    // The Linux console's F1..F5.
    {"\x1b[[A", Is::kKey, Key::kF1}, {"\x1b[[B", Is::kKey, Key::kF2}, {"\x1b[[C", Is::kKey, Key::kF3},
    {"\x1b[[D", Is::kKey, Key::kF4}, {"\x1b[[E", Is::kKey, Key::kF5},
    // Mouse reports: SGR (mode 1006) and urxvt's (the X10 form, ESC [ M and
    // three raw bytes, is read by the decoder itself).
    {"\x1b[<M", Is::kSgrPress}, {"\x1b[<m", Is::kSgrRelease}, {"\x1b[M", Is::kUrxvtMouse},
    // The terminal's answers to our requests.
    {"\x1b[?c", Is::kAttributes}, {"\x1b[?u", Is::kKeyboardFlags},
};
// clang-format on
constexpr size_t kRows = std::size(kSequences);
static_assert(kRows < 255);

// A row's pattern, read: ESC, '[' or 'O', a marker, a number, the final byte.
struct Parsed {
  Form form = Form::kCsi;
  uint8_t marker = 0;
  int number = -1;
  uint8_t final_byte = 0;
};

constexpr bool IsMarker(char c) { return (c >= '<' && c <= '?') || c == '['; }

constexpr Parsed Parse(const char* p) {
  Parsed r;
  r.form = p[1] == 'O' ? Form::kSs3 : Form::kCsi;
  size_t i = 2;
  if (IsMarker(p[i]) && p[i + 1] != '\0') r.marker = static_cast<uint8_t>(p[i++]);
  for (; p[i] >= '0' && p[i] <= '9'; ++i)
    r.number = (r.number < 0 ? 0 : r.number * 10) + (p[i] - '0');
  r.final_byte = static_cast<uint8_t>(p[i]);
  return r;
}

// The index: a slot for each form, marker and final byte, holding the first
// row with them; each row holds the next with the same (1-based, 0: none).
constexpr int kMarkerSlots = 6;
constexpr int kFinals = 0x60;  // 0x20..0x7F

constexpr int MarkerSlot(uint8_t marker) {
  switch (marker) {
    case 0:
      return 0;
    case '[':
      return 5;
    default:
      return marker >= '<' && marker <= '?' ? marker - '<' + 1 : -1;
  }
}

constexpr int Slot(Form form, uint8_t marker, uint8_t final_byte) {
  const int m = MarkerSlot(marker);
  if (m < 0 || final_byte < 0x20 || final_byte > 0x7F) return -1;
  return (static_cast<int>(form) * kMarkerSlots + m) * kFinals + (final_byte - 0x20);
}

struct Index {
  std::array<Parsed, kRows> parsed{};
  std::array<uint8_t, 2 * kMarkerSlots * kFinals> first{};
  std::array<uint8_t, kRows> next{};
};

constexpr Index Build() {
  Index index;
  for (size_t row = kRows; row-- > 0;) {  // backwards, so that chains keep table order
    const Parsed p = Parse(kSequences[row].pattern);
    index.parsed[row] = p;
    const int slot = Slot(p.form, p.marker, p.final_byte);
    index.next[row] = index.first[static_cast<size_t>(slot)];
    index.first[static_cast<size_t>(slot)] = static_cast<uint8_t>(row + 1);
  }
  return index;
}

constexpr Index kIndex = Build();

// Every pattern is read as it is meant: a final byte, in a slot of the index.
constexpr bool AllPatternsRead() {
  for (const Sequence& s : kSequences) {
    const Parsed p = Parse(s.pattern);
    if (p.final_byte < 0x40 || p.final_byte > 0x7E || Slot(p.form, p.marker, p.final_byte) < 0)
      return false;
    if (s.pattern[0] != '\x1b' || (s.pattern[1] != '[' && s.pattern[1] != 'O')) return false;
  }
  return true;
}
static_assert(AllPatternsRead());

}  // namespace

const Sequence* FindSequence(Form form, uint8_t marker, uint8_t final_byte, int first) {
  const int slot = Slot(form, marker, final_byte);
  if (slot < 0) return nullptr;
  const Sequence* any = nullptr;
  for (int row = kIndex.first[static_cast<size_t>(slot)]; row != 0;
       row = kIndex.next[static_cast<size_t>(row - 1)]) {
    const int number = kIndex.parsed[static_cast<size_t>(row - 1)].number;
    if (number < 0 && !any) any = &kSequences[row - 1];
    if (number >= 0 && number == first) return &kSequences[row - 1];
  }
  return any;
}

}  // namespace vpc
