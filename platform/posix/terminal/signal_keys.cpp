#include "platform/posix/terminal/signal_keys.h"

#include <signal.h>

namespace vpc {
namespace {

// The key a control character is typed with: 03 is 'c', 1C is '\'.
unsigned KeyOf(cc_t control) { return control < 0x1B ? control + 0x60u : control + 0x40u; }

// The signal the tty sends for the key with this code and Ctrl alone
// (locks aside), 0 when none.
int SignalOf(unsigned code, unsigned mods, const termios& modes) {
  if (mods == 0 || ((mods - 1) & 0x3Fu) != 4u) return 0;  // Ctrl, nothing else
  struct Pair {
    int index, sig;
  };
  static constexpr Pair kSignals[] = {{VINTR, SIGINT}, {VQUIT, SIGQUIT}, {VSUSP, SIGTSTP}};
  for (const Pair& p : kSignals) {
    cc_t c = modes.c_cc[p.index];
    if (c != 0 && c < 0x20 && c != 0x1B && KeyOf(c) == code) return p.sig;
  }
  return 0;
}

}  // namespace

std::string TakeSignalKeys(std::string& bytes, const termios& modes) {
  std::string signals;
  size_t kept = 0;
  for (size_t i = 0; i < bytes.size();) {
    // ESC [ code ; mods u
    size_t j = i;
    unsigned code = 0, mods = 0;
    bool report = bytes.compare(i, 2, "\x1b[") == 0;
    if (report) {
      j = i + 2;
      size_t digits = 0;
      for (; j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9' && digits < 6; ++j, ++digits)
        code = code * 10 + static_cast<unsigned>(bytes[j] - '0');
      report = digits > 0 && j < bytes.size() && bytes[j] == ';';
    }
    if (report) {
      size_t digits = 0;
      for (++j; j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9' && digits < 4; ++j, ++digits)
        mods = mods * 10 + static_cast<unsigned>(bytes[j] - '0');
      report = digits > 0 && j < bytes.size() && bytes[j] == 'u';
    }
    int sig = report ? SignalOf(code, mods, modes) : 0;
    if (sig != 0) {
      signals += static_cast<char>(sig);
      i = j + 1;
      continue;
    }
    bytes[kept++] = bytes[i++];
  }
  bytes.resize(kept);
  return signals;
}

}  // namespace vpc
