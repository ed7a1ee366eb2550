#include "platform/posix/terminal/signal_keys.h"

#include <signal.h>

namespace vpc {
namespace {

// The key a control character is typed with: 03 is 'c', 1C is '\'.
unsigned KeyOf(cc_t control) { return control < 0x1B ? control + 0x60u : control + 0x40u; }

}  // namespace

SignalKeys SignalKeysOf(const termios& modes) {
  struct Pair {
    int index, sig;
  };
  static constexpr Pair kSignals[] = {{VINTR, SIGINT}, {VQUIT, SIGQUIT}, {VSUSP, SIGTSTP}};
  static_assert(sizeof kSignals / sizeof kSignals[0] <= SignalKeys::kMost);
  SignalKeys keys;
  for (const Pair& p : kSignals) {
    const cc_t c = modes.c_cc[p.index];
    if (c != 0 && c < 0x20 && c != 0x1B) keys.keys[keys.count++] = {KeyOf(c), p.sig};
  }
  return keys;
}

}  // namespace vpc
