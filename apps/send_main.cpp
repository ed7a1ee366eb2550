#include "apps/send_main.h"

#include "catalogues/printer_channel.h"

void RunSendProgram(const CommandCatalogue& catalogue, const uint8_t* numbers, uint16_t count) {
  OpenPrinterChannel();  // a failure shows at the first entry, as in the menu
  for (uint16_t i = 0; i < count; ++i) SendEntry(catalogue, numbers[i]);
}
