// How long a lone Esc waits for the rest of a key sequence, in milliseconds:
// the default, and the longest a user may choose. Longer makes Esc feel
// slow; any key sequence a terminal sends arrives well within it.
#pragma once

namespace vpc {

inline constexpr int kEscDelayDefaultMs = 20;
inline constexpr int kEscDelayMaxMs = 50;

}  // namespace vpc
