// Shows every code GetKey returns: how many keys so far and the last code on
// row 3, the latest codes on row 5. Runs until Ctrl-C (Ctrl-Break) ends it.
#include "common/short_text.h"
#include "platform/program.h"
#include "textui/console.h"
#include "textui/cursor.h"
#include "textui/draw.h"
#include "textui/keys.h"
#include "textui/video.h"

namespace {

template <unsigned Max>
void AppendNumber(ShortText<Max>& text, unsigned v) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) text.Append(static_cast<uint8_t>(digits[--n]));
}

}  // namespace

void ProgramMain() {
  InitConsole();
  InitScreen();
  InitKeyInput();
  InitCursor();
  ClearScreen();
  HideCursor();
  const TextAttr attr = MakeAttr(7, 0);
  WriteAt(1, 1, attr, ShortText<60>("key echo: every key code; Ctrl-C ends"));
  WriteAt(1, 3, attr, ShortText<20>("ready"));

  ShortText<80> history;
  for (unsigned count = 1;; ++count) {
    KeyCode key = GetKey();
    ShortText<40> line("count ");
    AppendNumber(line, count);
    line.Append(" last ");
    AppendNumber(line, key);
    line.Append(' ');
    WriteAt(1, 3, attr, PadText(line.Ref(), 40, ' '));

    ShortText<4> code;
    AppendNumber(code, key);
    code.Append(' ');
    if (history.length + code.length > 80) history.Clear();
    history.Append(code.Ref());
    WriteAt(1, 5, attr, PadText(history.Ref(), 80, ' '));
  }
}
