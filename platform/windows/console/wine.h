// Whether the program runs under wine rather than on Windows itself, for
// the few things wine's console host needs and Windows must never see.
#pragma once

namespace winpc {

bool RunningOnWine();

}  // namespace winpc
