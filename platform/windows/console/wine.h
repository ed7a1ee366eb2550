// Whether the program runs under wine rather than on Windows itself, for
// the few things wine's console host needs and Windows must never see.
#pragma once

namespace winpc {

bool RunningOnWine();
// Wine with its console in the terminal it was started from (no console
// window of its own): the terminal outlives the program and shows what
// wine's console host passes through.
bool WineInATerminal();

}  // namespace winpc
