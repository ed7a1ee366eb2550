// A console window of the program's own, as Explorer makes for a program
// started with a double-click, closes as the program ends: a report written
// there would be gone at once. Such a report is held until a key is
// pressed; a console that another program shares (cmd.exe, a parent that
// waits), or the terminal wine runs in, stays after the program and is
// never held.
#pragma once

#include <string>

namespace winpc {

// Whether the console is the program's alone and closes with it.
bool OwnsConsole();
// When OwnsConsole(): "Press any key to close" under the report, in the
// window's title too, and a wait for a key (Ctrl-C is one).
void HoldIfOwnConsole(const std::string& program);

}  // namespace winpc
