#include "apps/menu_main.h"

#include "catalogues/printer_channel.h"
#include "textui/console.h"
#include "textui/cursor.h"
#include "textui/draw.h"
#include "textui/keys.h"
#include "textui/pick_list.h"
#include "textui/video.h"

ShortText<40> Labels[kMaxLabels];

void FillLabels(const CommandCatalogue& catalogue) {
  // A wider counter, so a catalogue of 255 entries still ends the loop.
  for (uint16_t i = 1; i <= catalogue.Count && i <= kMaxLabels; ++i) {
    Labels[i - 1] = EntryLabel(catalogue, static_cast<uint8_t>(i));
  }
}

void RunMenuProgram(const CommandCatalogue& catalogue) {
  // The run-time support has started before we get here.
  InitConsole();
  OpenPrinterChannel();  // a failure shows only when a tagged entry is sent
  InitScreen();
  InitKeyInput();
  InitCursor();
  InitPickList();
  FillLabels(catalogue);
  ClearScreen();
  HideCursor();

  // The list's place and markers; its colours stay InitPickList's.
  PickSettings.VisibleRows = 20;
  PickSettings.TopRow = 2;
  PickSettings.LeftMarker = ' ';
  PickSettings.RightMarker = ' ';
  PickSettings.AllowTagging = true;
  PickSettings.Title = ShortText<15>(catalogue.Model);

  const uint8_t count = catalogue.Count <= kMaxLabels ? catalogue.Count : kMaxLabels;
  RunPickList(&Labels[0].length, 40, count);

  // Sent however the list was ended, Esc included.
  SendTaggedCommands(catalogue, PickResult.Tags);

  ClearArea(1, 1, 80, 25, 15, 0);
  NormalCursor();
}
