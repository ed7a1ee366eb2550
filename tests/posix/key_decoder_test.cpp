// The decoder's timing (a lone Esc, ESC with a key, unfinished sequences)
// and its recovery from broken input.
#include "platform/posix/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/posix/input_helpers.h"

namespace {

using input_test::Decode;
using input_test::Drain;
using input_test::Feed;
using vpc::Key;
using vpc::KeyDecoder;
using vpc::KeyEvent;
using vpc::KeyStroke;
using vpc::MouseEvent;

#define ESC "\x1b"

// Records what the decoder reports, as text: "Esc", "Alt+[", "Up", "m:press 0 @3,4",
// "answer:attributes", "signal:2".
class Recorder : public vpc::DecoderSink {
 public:
  void OnAnswer(vpc::Answer a) override {
    events.push_back(a == vpc::Answer::kAttributes ? "answer:attributes" : "answer:keyboard");
  }
  void OnSignalKey(int sig) override { events.push_back("signal:" + std::to_string(sig)); }
  void OnKey(const KeyEvent& k) override {
    std::string s;
    if (k.mods & vpc::kModCtrl) s += "Ctrl+";
    if (k.mods & vpc::kModAlt) s += "Alt+";
    if (k.mods & vpc::kModShift) s += "Shift+";
    static const char* const kNames[] = {
        "",    "Enter", "Esc",  "Backspace", "Tab", "Up",     "Down", "Left", "Right", "Home",
        "End", "PgUp",  "PgDn", "Ins",       "Del", "Center", "F1",   "F2",   "F3",    "F4",
        "F5",  "F6",    "F7",   "F8",        "F9",  "F10",    "F11",  "F12"};
    if (k.key == Key::kChar) {
      s += k.ch < 0x80 ? std::string(1, static_cast<char>(k.ch)) : "U+" + std::to_string(k.ch);
    } else {
      s += kNames[static_cast<int>(k.key)];
    }
    events.push_back(s);
  }
  void OnMouse(const MouseEvent& m) override {
    static const char* const kKinds[] = {"motion", "press", "release", "wheel-up", "wheel-down"};
    std::string s = std::string("m:") + kKinds[static_cast<int>(m.kind)];
    if (m.kind == MouseEvent::Kind::kPress || m.kind == MouseEvent::Kind::kRelease) {
      s += " " + std::to_string(m.button);
    }
    s += " @" + std::to_string(m.col) + "," + std::to_string(m.row);
    events.push_back(s);
  }
  std::vector<std::string> Take() {
    std::vector<std::string> e;
    e.swap(events);
    return e;
  }
  std::vector<std::string> events;
};

class DecoderTest : public ::testing::Test {
 protected:
  void FeedAt(std::string_view bytes, int64_t now) {
    decoder_.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now);
  }
  using Events = std::vector<std::string>;
  Recorder rec_;
  KeyDecoder decoder_{rec_};
};

TEST_F(DecoderTest, LoneEscOnlyWhenExpireReachesTheDeadline) {
  FeedAt(ESC, 1000);
  EXPECT_EQ(decoder_.Deadline(), 1000 + vpc::kEscDelayDefaultMs);
  decoder_.Expire(1000 + vpc::kEscDelayDefaultMs - 1);
  EXPECT_EQ(rec_.Take(), Events{});
  decoder_.Expire(decoder_.Deadline());
  EXPECT_EQ(rec_.Take(), Events{"Esc"});
  EXPECT_EQ(decoder_.Deadline(), -1);
}

// A multiplexer passes Esc on with the key typed after it (tmux waits 500
// ms, screen 300 ms): no list binds Alt, so ESC with a key that begins no
// sequence is Esc and that key, in one read or two; ESC still makes Alt of
// a sequence after it, and Shift of Tab (the Linux console).
TEST_F(DecoderTest, EscThenAKeyWithinTheTimeoutIsEscAndTheKey) {
  const struct {
    const char* bytes;
    Events events;
  } kCases[] = {
      {ESC "echo hi\r", {"Esc", "e", "c", "h", "o", " ", "h", "i", "Enter"}},
      {ESC " ", {"Esc", " "}},
      {ESC "\x7f", {"Esc", "Backspace"}},
      {ESC "\r", {"Esc", "Enter"}},
      {ESC "\x01", {"Esc", "Ctrl+a"}},
      {ESC "\xc3\xa9", {"Esc", "U+233"}},
      {ESC ESC "x", {"Alt+Esc", "x"}},
      {ESC "\t", {"Shift+Tab"}},
      {ESC ESC "[A", {"Alt+Up"}},
      {ESC "[A", {"Up"}},
      {ESC "OP", {"F1"}},
  };
  for (const auto& c : kCases) {
    FeedAt(c.bytes, 1000);
    EXPECT_EQ(rec_.Take(), c.events) << c.bytes + 1;
    EXPECT_EQ(decoder_.Deadline(), -1) << c.bytes + 1;
    FeedAt(ESC, 2000);
    FeedAt(c.bytes + 1, 2000 + vpc::kEscDelayDefaultMs - 5);
    EXPECT_EQ(rec_.Take(), c.events) << c.bytes + 1 << " in a second read";
  }
}

// When nobody called Expire in time, bytes of a later read do not join the
// Esc that waited.
TEST_F(DecoderTest, EscThenAKeyAfterTheTimeoutIsEscAndTheKey) {
  FeedAt(ESC, 1000);
  FeedAt("x", 1000 + vpc::kEscDelayDefaultMs);
  EXPECT_EQ(rec_.Take(), (Events{"Esc", "x"}));
  FeedAt(ESC, 2000);
  FeedAt("[A", 2100);
  EXPECT_EQ(rec_.Take(), (Events{"Esc", "[", "A"}));
}

// While an answer to our request may still come, a lone ESC waits for the
// rest of it as long as the rest may take (never past the answer's own
// deadline): a slow link splits an answer after its ESC, and that ESC is no
// Esc key. An Esc typed just before the answer still comes, with it.
TEST_F(DecoderTest, WhileAnAnswerIsDueALoneEscWaitsForItsRest) {
  const struct {
    const char* name;
    std::vector<std::string> reads;  // 200 ms apart
    Events events;
  } kCases[] = {
      {"split after its ESC", {ESC, "[?62;22c"}, {"answer:attributes"}},
      {"split after its CSI", {ESC "[", "?62;22c"}, {"answer:attributes"}},
      {"split in its parameters", {ESC "[?6", "2;22c"}, {"answer:attributes"}},
      {"the keyboard protocol's", {ESC, "[?1u"}, {"answer:keyboard"}},
      {"an Esc typed before it", {ESC, ESC "[?62;22c"}, {"Esc", "answer:attributes"}},
      {"an Esc typed before a mouse report", {ESC, ESC "[<35;10;5M"}, {"Esc", "m:motion @9,4"}},
      {"a key after it",
       {ESC,
        "[?62;22c"
        "x"},
       {"answer:attributes", "x"}},
  };
  int64_t at = 0;
  for (const auto& c : kCases) {
    decoder_.SetAnswerDue(at + 3000, 500);
    for (const std::string& read : c.reads) {
      FeedAt(read, at);
      EXPECT_EQ(decoder_.Deadline() < 0 ? -1 : decoder_.Deadline() - at,
                decoder_.Deadline() < 0 ? -1 : 500)
          << c.name;
      at += 200;
    }
    decoder_.SetAnswerDue(-1, 0);  // answered
    EXPECT_EQ(decoder_.Deadline(), -1) << c.name;
    EXPECT_EQ(rec_.Take(), c.events) << c.name;
    at += 1000;
  }
  // Never past the answer's own deadline; and a lone Esc once it is
  // answered, or when nothing is due.
  decoder_.SetAnswerDue(at + 100, 500);
  FeedAt(ESC, at);
  EXPECT_EQ(decoder_.Deadline(), at + 100);
  decoder_.SetAnswerDue(-1, 0);
  EXPECT_EQ(decoder_.Deadline(), at + vpc::kEscDelayDefaultMs);
  decoder_.Expire(decoder_.Deadline());
  EXPECT_EQ(rec_.Take(), Events{"Esc"});
}

TEST_F(DecoderTest, EscTimeoutIsSettableUpTo50Ms) {
  decoder_.SetEscTimeout(40);
  FeedAt(ESC, 0);
  EXPECT_EQ(decoder_.Deadline(), 40);
  decoder_.SetEscTimeout(1000);
  EXPECT_EQ(decoder_.EscTimeout(), vpc::kEscDelayMaxMs);
  decoder_.SetEscTimeout(0);
  FeedAt("[A", 10);  // within the old deadline: still one key
  EXPECT_EQ(rec_.Take(), Events{"Up"});
  FeedAt(ESC, 50);
  EXPECT_EQ(decoder_.Deadline(), 50);
  decoder_.Expire(50);
  EXPECT_EQ(rec_.Take(), Events{"Esc"});
}

TEST_F(DecoderTest, PrefixesAloneAreAltKeys) {
  const struct {
    const char* bytes;
    const char* event;
  } kCases[] = {
      {ESC "[", "Alt+["}, {ESC "O", "Alt+O"}, {ESC ESC, "Alt+Esc"}, {ESC ESC "[", "Alt+["}};
  for (const auto& c : kCases) {
    FeedAt(c.bytes, 0);
    EXPECT_EQ(decoder_.Deadline(), vpc::kEscDelayDefaultMs) << c.event;
    decoder_.Expire(decoder_.Deadline());
    EXPECT_EQ(rec_.Take(), Events{c.event});
  }
}

TEST_F(DecoderTest, EscEscSequenceIsAltAndAThirdEscIsAltEsc) {
  FeedAt(ESC ESC "[A", 0);
  EXPECT_EQ(rec_.Take(), Events{"Alt+Up"});
  FeedAt(ESC ESC ESC "[B", 0);
  EXPECT_EQ(rec_.Take(), (Events{"Alt+Esc", "Down"}));
}

// An unfinished sequence waits longer than a lone Esc, and is dropped at its
// deadline without producing anything.
TEST_F(DecoderTest, UnfinishedSequenceIsDroppedAtItsDeadline) {
  FeedAt(ESC "[1;", 0);
  EXPECT_EQ(decoder_.Deadline(), KeyDecoder::kSequenceTimeoutMs);
  FeedAt("5", 60);  // a slow link: still the same sequence
  FeedAt("A", 120);
  EXPECT_EQ(rec_.Take(), Events{"Ctrl+Up"});
  FeedAt(ESC "[<0;1", 200);
  decoder_.Expire(decoder_.Deadline());
  EXPECT_EQ(rec_.Take(), Events{});
  FeedAt("A", 400);
  EXPECT_EQ(rec_.Take(), Events{"A"});
}

// A broken or unknown sequence is dropped; the key after it comes through.
TEST_F(DecoderTest, GarbageFollowedByAKey) {
  const std::string kLong(200, '9');
  const struct {
    std::string garbage;
    Events events;  // what the garbage itself gives
  } kCases[] = {
      {ESC "[?1;2c", {"answer:attributes"}},  // a device attribute answer
      {ESC "[12;40R", {}},                    // a cursor position report
      {ESC "[I", {}},                         // focus in
      {ESC "[200~", {}},                      // paste start
      {ESC "[99~", {}},                       // no such key
      {ESC "[1;2;3;4;5;6;7;8~", {}},          // too many parameters
      {ESC "[" + kLong + "A", {}},            // far too long
      {ESC "[1 q", {}},                       // an intermediate, then a final
      {ESC "[<1;2M", {}},                     // a mouse report with two numbers
      {ESC "[<0;1;2;3M", {}},                 // ... or four
      {ESC "[[Z", {}},                        // no such Linux F-key
      {ESC "Oz", {}},                         // no such SS3 key
      {ESC "[1;5", {}},                       // broken off by the next ESC
      {ESC "[M\x01", {"Ctrl+a"}},             // X10 report broken by a control byte
      {ESC "[\x01", {"Alt+[", "Ctrl+a"}},     // ESC [ then a control byte
      {ESC "O\r", {"Alt+O", "Enter"}},
      {"\x80\xbf\xc0\xc1\xf5\xff", {}},  // bytes no UTF-8 text has
      {"\xc3", {}},                      // a lead byte broken by the next key
      {"\xe2\x82", {}},
      {"\xed\xa0\x80", {}},      // a surrogate
      {"\xe0\x80\x80", {}},      // overlong
      {"\xf4\x90\x80\x80", {}},  // above U+10FFFF
  };
  for (const auto& c : kCases) {
    FeedAt(c.garbage + ESC "[B", 0);
    Events expected = c.events;
    expected.push_back("Down");
    EXPECT_EQ(rec_.Take(), expected) << c.garbage.substr(1, 20);
    FeedAt(c.garbage + "q", 1000);
    expected.back() = "q";
    // The key right after an unfinished CSI ends it (any letter can);
    // only a byte that cannot belong to a sequence survives that.
    if (c.garbage == ESC "[1;5") expected = {};
    EXPECT_EQ(rec_.Take(), expected) << c.garbage.substr(1, 20);
    decoder_.Expire(2000);
    rec_.Take();
  }
}

TEST_F(DecoderTest, Utf8CharactersAndEscWithThem) {
  FeedAt("\xc3\xa9\x1b\xc3\xa9\xf0\x9f\x98\x80", 0);
  EXPECT_EQ(rec_.Take(), (Events{"U+233", "Esc", "U+233", "U+128512"}));
  FeedAt("\xe2", 0);
  FeedAt("\x96", 1);
  FeedAt("\x91", 2);
  EXPECT_EQ(rec_.Take(), Events{"U+9617"});
}

TEST_F(DecoderTest, SgrMouseReports) {
  const char* const kReports[] = {"[<0;10;5M", "[<0;10;5m",   "[<2;1;1M",   "[<2;1;1m",
                                  "[<1;3;3M",  "[<35;80;25M", "[<32;11;5M", "[<64;4;4M",
                                  "[<65;4;4M", "[<66;4;4M",   "[<20;7;8M",  "[<128;1;1M"};
  for (const char* r : kReports) FeedAt(std::string(ESC) + r, 0);
  EXPECT_EQ(rec_.Take(),
            (Events{"m:press 0 @9,4", "m:release 0 @9,4", "m:press 1 @0,0", "m:release 1 @0,0",
                    "m:press 2 @2,2", "m:motion @79,24", "m:motion @10,4", "m:wheel-up @3,3",
                    "m:wheel-down @3,3", "m:press 0 @6,7"}));
}

// Every report with the motion bit is motion, whatever its button and
// modifier bits say, and so is SGR's "no button" without it (urxvt).
TEST_F(DecoderTest, MotionWhateverTheButtonAndModifierBits) {
  struct Case {
    int code;
    const char* who;
  } const kCases[] = {
      {31, "urxvt, no button used yet"},
      {32, "urxvt after the left button; xterm with the left button held"},
      {33, "urxvt after the middle button"},
      {34, "urxvt after the right button"},
      {35, "xterm, no button held"},
      {36, "Shift, left held"},
      {39, "Shift, no button"},
      {43, "Meta, no button"},
      {51, "Ctrl, no button"},
      {63, "Shift, Meta and Ctrl"},
      {55, "urxvt with Meta and Ctrl, no button used yet"},
  };
  for (const Case& c : kCases) {
    FeedAt(std::string(ESC "[<") + std::to_string(c.code) + ";12;7M", 0);
    EXPECT_EQ(rec_.Take(), Events{"m:motion @11,6"}) << c.code << ": " << c.who;
  }
}

TEST_F(DecoderTest, OlderMouseEncodingsNeverBecomeKeys) {
  // X10: ESC [ M then button + 32 and 1-based column and row + 32.
  FeedAt("\x1b[M\x20\x2a\x25\x1b[M\x23\x2a\x25\x1b[M\x60\x21\x21", 0);
  // urxvt: CSI button + 32 ; column ; row M.
  FeedAt(ESC "[34;5;6M", 0);
  EXPECT_EQ(rec_.Take(),
            (Events{"m:press 0 @9,4", "m:release -1 @9,4", "m:wheel-up @0,0", "m:press 1 @4,5"}));
}

// A mouse report is never typed with Alt: an ESC before one is the Esc key,
// in every encoding.
TEST_F(DecoderTest, EscBeforeAMouseReportIsEsc) {
  for (const char* report : {"[<35;10;5M", "[M\x43\x2a\x25", "[67;10;5M"}) {
    FeedAt(std::string(ESC ESC) + report, 0);
    EXPECT_EQ(rec_.Take(), (Events{"Esc", "m:motion @9,4"})) << report;
  }
}

TEST_F(DecoderTest, ControlBytes) {
  FeedAt(std::string("\x01\x03\x08\x09\x0a\x0d\x7f", 7) + std::string(1, '\0'), 0);
  EXPECT_EQ(rec_.Take(), (Events{"Ctrl+a", "Ctrl+c", "Backspace", "Tab", "Ctrl+j", "Enter",
                                 "Backspace", "Ctrl+@"}));
}

}  // namespace
