// Key reports of the keys the tty makes signals of: found by the tty's own
// settings, reported by the decoder as signals whole or split, and nothing
// else taken for one.
#include "platform/posix/terminal/signal_keys.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <string>
#include <vector>

namespace {

termios Modes(cc_t intr, cc_t quit, cc_t susp) {
  termios t{};
  t.c_cc[VINTR] = intr;
  t.c_cc[VQUIT] = quit;
  t.c_cc[VSUSP] = susp;
  return t;
}

// Reads through the decoder with the signal keys of `modes`: signals in
// order, keys as the text they came as ("<k>" for a key from a sequence).
class Reader : public vpc::DecoderSink {
 public:
  explicit Reader(const termios& modes) { decoder_.SetSignalKeys(vpc::SignalKeysOf(modes)); }
  void Read(const std::string& bytes, int64_t now_ms) {
    decoder_.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now_ms);
  }
  void OnKey(const vpc::KeyEvent&) override {
    const std::string_view text = decoder_.Text();
    keys += text.empty() ? std::string("<k>") : std::string(text);
  }
  void OnMouse(const vpc::MouseEvent&) override { keys += "<m>"; }
  void OnSignalKey(int sig) override { signals += static_cast<char>(sig); }

  std::string keys, signals;

 private:
  vpc::KeyDecoder decoder_{*this};
};

struct Case {
  const char* name;
  std::vector<std::string> reads;
  termios modes;
  std::string keys;
  std::string signals;
};

const termios kDefault = Modes(0x03, 0x1C, 0x1A);

const Case kCases[] = {
    {"ctrl_c", {"\x1b[99;5u"}, kDefault, "", {SIGINT}},
    {"ctrl_backslash", {"\x1b[92;5u"}, kDefault, "", {SIGQUIT}},
    {"ctrl_z_among_keys", {"a\x1b[122;5ub"}, kDefault, "ab", {SIGTSTP}},
    {"with_caps_and_num_lock", {"\x1b[99;197u"}, kDefault, "", {SIGINT}},
    {"two_in_a_row", {"\x1b[122;5u\x1b[99;5u"}, kDefault, "", {SIGTSTP, SIGINT}},
    {"split", {"\x1b[99;5", "u"}, kDefault, "", {SIGINT}},
    // Not the signal keys: other modifiers, other keys, other forms.
    {"ctrl_shift_c", {"\x1b[99;6u"}, kDefault, "<k>", ""},
    {"alt_c", {"\x1b[99;3u"}, kDefault, "<k>", ""},
    {"ctrl_d", {"\x1b[100;5u"}, kDefault, "<k>", ""},
    {"esc_report", {"\x1b[27u"}, kDefault, "<k>", ""},
    {"legacy_bytes", {"\x03\x1a"}, kDefault, "\x03\x1a", ""},
    {"modify_other_keys", {"\x1b[27;5;99~"}, kDefault, "<k>", ""},
    // The tty's own keys: susp moved to Ctrl-Y, intr switched off.
    {"susp_on_ctrl_y", {"\x1b[121;5u\x1b[122;5u"}, Modes(0x03, 0x1C, 0x19), "<k>", {SIGTSTP}},
    {"intr_off", {"\x1b[99;5u"}, Modes(0, 0x1C, 0x1A), "<k>", ""},
};

class SignalKeys : public testing::TestWithParam<Case> {};

TEST_P(SignalKeys, AreReportedAsTheTtySettingsSay) {
  const Case& c = GetParam();
  Reader reader(c.modes);
  int64_t now = 0;
  for (const std::string& read : c.reads) reader.Read(read, now += 5);
  EXPECT_EQ(reader.signals, c.signals);
  EXPECT_EQ(reader.keys, c.keys);
}

INSTANTIATE_TEST_SUITE_P(Reports, SignalKeys, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the tty's keys (a terminal that sends no key reports) a report
// is the key it says.
TEST(SignalKeysOf, NoneBeforeTheyAreSet) {
  struct Plain : vpc::DecoderSink {
    void OnKey(const vpc::KeyEvent& k) override { keys.push_back(k); }
    void OnMouse(const vpc::MouseEvent&) override {}
    void OnSignalKey(int) override { ++signals; }
    std::vector<vpc::KeyEvent> keys;
    int signals = 0;
  } sink;
  vpc::KeyDecoder decoder(sink);
  const std::string report = "\x1b[99;5u";
  decoder.Feed(reinterpret_cast<const uint8_t*>(report.data()), report.size(), 0);
  EXPECT_EQ(sink.signals, 0);
  ASSERT_EQ(sink.keys.size(), 1u);
  EXPECT_EQ(sink.keys[0].ch, U'c');
  EXPECT_EQ(sink.keys[0].mods, vpc::kModCtrl);
}

}  // namespace
