// Key reports of the keys the tty makes signals of: found by the tty's own
// settings, taken out whole, and nothing else taken.
#include "platform/posix/terminal/signal_keys.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <string>

namespace {

termios Modes(cc_t intr, cc_t quit, cc_t susp) {
  termios t{};
  t.c_cc[VINTR] = intr;
  t.c_cc[VQUIT] = quit;
  t.c_cc[VSUSP] = susp;
  return t;
}

struct Case {
  const char* name;
  std::string bytes;
  termios modes;
  std::string kept;
  std::string signals;
};

const termios kDefault = Modes(0x03, 0x1C, 0x1A);

const Case kCases[] = {
    {"ctrl_c", "\x1b[99;5u", kDefault, "", {SIGINT}},
    {"ctrl_backslash", "\x1b[92;5u", kDefault, "", {SIGQUIT}},
    {"ctrl_z_among_keys", "a\x1b[122;5ub", kDefault, "ab", {SIGTSTP}},
    {"with_caps_and_num_lock", "\x1b[99;197u", kDefault, "", {SIGINT}},
    {"two_in_a_row", "\x1b[122;5u\x1b[99;5u", kDefault, "", {SIGTSTP, SIGINT}},
    // Not the signal keys: other modifiers, other keys, other forms.
    {"ctrl_shift_c", "\x1b[99;6u", kDefault, "\x1b[99;6u", ""},
    {"alt_c", "\x1b[99;3u", kDefault, "\x1b[99;3u", ""},
    {"ctrl_d", "\x1b[100;5u", kDefault, "\x1b[100;5u", ""},
    {"esc_report", "\x1b[27u", kDefault, "\x1b[27u", ""},
    {"legacy_bytes", "\x03\x1a", kDefault, "\x03\x1a", ""},
    {"split", "\x1b[99;5", kDefault, "\x1b[99;5", ""},
    // The tty's own keys: susp moved to Ctrl-Y, intr switched off.
    {"susp_on_ctrl_y", "\x1b[121;5u\x1b[122;5u", Modes(0x03, 0x1C, 0x19), "\x1b[122;5u", {SIGTSTP}},
    {"intr_off", "\x1b[99;5u", Modes(0, 0x1C, 0x1A), "\x1b[99;5u", ""},
};

class SignalKeys : public testing::TestWithParam<Case> {};

TEST_P(SignalKeys, AreTakenAsTheTtySettingsSay) {
  const Case& c = GetParam();
  std::string bytes = c.bytes;
  EXPECT_EQ(vpc::TakeSignalKeys(bytes, c.modes), c.signals);
  EXPECT_EQ(bytes, c.kept);
}

INSTANTIATE_TEST_SUITE_P(Reports, SignalKeys, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
