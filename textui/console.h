// The console: start-up, clear screen, key polling and reading, delays, the
// text window's bottom row, and the Ctrl-Break stop.
#pragma once

#include <stdint.h>

extern uint8_t ConsoleAttr;  // current colours, taken at start-up

// Switches a non-text mode to 80x25 colour, takes the colours under the
// cursor, sets the window to the whole screen and arms the Ctrl-Break watch.
void InitConsole();
void ClearScreen();
// After Ctrl-Break, both of these write "^C" and end the program with 255.
bool KeyAvailable();
uint8_t ReadKey();  // an extended key gives 0 now and its scan code next
void Delay(uint16_t milliseconds);
uint8_t WindowBottomRow();  // counted from 0
