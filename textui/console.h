// The console: start-up, clear screen, key polling and reading, delays, the
// text window's bottom row, and the Ctrl-Break stop.
//
// Built on these BIOS and DOS services only, so any PC answering them runs it:
//   int 10h AH=0Fh   current video mode (AL)
//   int 10h AX=0003h 80x25 colour text, when the mode is not 0..3 or 7
//   int 10h AH=08h   character and attribute at the cursor, BH=0 (attribute in AH)
//   int 10h AX=1130h font information, BH=0, DL preset to 0: DL = last row (0: none, 24 used)
//   int 10h AH=06h   scroll up / clear: AL=0, BH=attribute, CX=0, DH=bottom row, DL=79
//   int 10h AH=02h   cursor position, BH=0, DX=0
//   int 16h AH=01h   keystroke waiting? (ZF clear when one is)
//   int 16h AH=00h   read keystroke: AL character, AH scan code
//   int 15h AH=86h   wait CX:DX microseconds
//   int 21h AH=06h   write the character in DL (the "^C" of the Ctrl-Break stop)
//   int 21h AH=4Ch   end the program (exit code 255 after Ctrl-Break)
//   byte 0040:0071   bit 7 set by the BIOS on Ctrl-Break
#pragma once

#include <stdint.h>

extern uint8_t ConsoleAttr;  // current colours, taken at start-up

// Switches a non-text mode to 80x25 colour, takes the colours under the
// cursor, sets the window to the whole screen and arms the Ctrl-Break watch.
void InitConsole();
// Fills the window with spaces in ConsoleAttr; the cursor goes to its top left.
void ClearScreen();
// After Ctrl-Break, both of these empty the keyboard buffer, write "^C" and a
// line end and end the program with 255.
bool KeyAvailable();  // does not wait and does not remove the keystroke
uint8_t ReadKey();    // waits; an extended key gives 0 now and its scan code next
void Delay(uint16_t milliseconds);
uint8_t WindowBottomRow();  // counted from 0
