// A program for testing the virtual PC itself; VPC_PROBE says what it does:
//   stderr  writes a line to standard error while the screen is up, then
//           waits for a key
//   busy    shows its screen, then works for ever without asking for a key
//   print   sends "half a job" to LPT1, then waits for a key
//   flood   sends to LPT1 for ever, 200 bytes a write
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "catalogues/printer_channel.h"
#include "platform/program.h"
#include "textui/console.h"
#include "textui/keys.h"
#include "textui/video.h"

void ProgramMain() {
  InitConsole();
  InitScreen();
  InitKeyInput();
  ClearScreen();
  WriteAt(1, 1, MakeAttr(7, 0), ShortText<20>("probe ready"));
  const char* probe = getenv("VPC_PROBE");
  if (probe != nullptr && strcmp(probe, "stderr") == 0) {
    fputs("stray diagnostic\n", stderr);
    fflush(stderr);
    GetKey();
    return;
  }
  if (probe != nullptr && strcmp(probe, "print") == 0) {
    OpenPrinterChannel();
    SendSequence(ShortText<20>("half a job"));
    GetKey();
    return;
  }
  if (probe != nullptr && strcmp(probe, "flood") == 0) {
    ShortText<200> bytes;
    while (bytes.Length() < bytes.Capacity()) bytes.Append(static_cast<uint8_t>('x'));
    OpenPrinterChannel();
    for (;;) SendSequence(bytes);
  }
  Delay(1);  // the frame goes out
  for (;;) {
    timespec ten_ms{0, 10000000};
    nanosleep(&ten_ms, nullptr);
  }
}
