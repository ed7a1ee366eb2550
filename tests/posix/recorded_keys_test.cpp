// What terminals send for each key of the PC keyboard table, and the
// keystroke the keyboard BIOS must then hand out. The tmux rows were recorded
// from tmux 3.3 (send-keys into a pane in raw mode, in normal and in
// application cursor mode; screen passed the same bytes through); the others
// are the sequences of the xterm, linux, rxvt and rxvt-unicode terminfo
// entries and of xterm's modifier forms. Each one is decoded whole, byte by
// byte, and split in two at every point. Traces a user recorded with
// VPC_TRACE replay to the events they show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/posix/input_helpers.h"
#include "tests/support/temp_dir.h"

namespace {

using input_test::Decode;
using input_test::Drain;
using input_test::Feed;
using input_test::Replay;
using input_test::Settle;
using input_test::TraceEvents;
using vpc::KeyStroke;

#define ESC "\x1b"

struct Recorded {
  const char* terminal;
  const char* key;
  std::string bytes;
  KeyStroke stroke;
};

// clang-format off
const Recorded kRecorded[] = {
    // Characters.
    {"any", "a", "a", {0x1E, 'a'}},
    {"any", "A", "A", {0x1E, 'A'}},
    {"any", "1", "1", {0x02, '1'}},
    {"any", "!", "!", {0x02, '!'}},
    {"any", "Space", " ", {0x39, ' '}},
    {"any", "~", "~", {0x29, '~'}},
    {"any", "/", "/", {0x35, '/'}},
    {"utf-8", "e acute", "\xc3\xa9", {0x00, 0x82}},
    {"utf-8", "u umlaut", "\xc3\xbc", {0x00, 0x81}},
    {"utf-8", "one half", "\xc2\xbd", {0x00, 0xAB}},
    {"utf-8", "light shade", "\xe2\x96\x91", {0x00, 0xB0}},
    {"utf-8", "alpha", "\xce\xb1", {0x00, 0xE0}},
    // Enter, Esc, Backspace, Tab.
    {"tmux", "Enter", "\r", {0x1C, 0x0D}},
    {"xterm", "keypad Enter", ESC "OM", {0x1C, 0x0D}},
    {"tmux", "Escape", ESC, {0x01, 0x1B}},
    {"tmux", "BSpace", "\x7f", {0x0E, 0x08}},
    {"xterm", "Backspace (^H)", "\x08", {0x0E, 0x08}},
    {"tmux", "Tab", "\t", {0x0F, 0x09}},
    {"tmux", "BTab", ESC "[Z", {0x0F, 0x00}},
    {"linux", "Shift-Tab", ESC "\t", {0x0F, 0x00}},
    // Cursor keys.
    {"tmux", "Up", ESC "[A", {0x48, 0x00}},
    {"tmux", "Down", ESC "[B", {0x50, 0x00}},
    {"tmux", "Left", ESC "[D", {0x4B, 0x00}},
    {"tmux", "Right", ESC "[C", {0x4D, 0x00}},
    {"tmux app", "Up", ESC "OA", {0x48, 0x00}},
    {"tmux app", "Down", ESC "OB", {0x50, 0x00}},
    {"tmux app", "Left", ESC "OD", {0x4B, 0x00}},
    {"tmux app", "Right", ESC "OC", {0x4D, 0x00}},
    {"tmux", "Home", ESC "[1~", {0x47, 0x00}},
    {"tmux", "End", ESC "[4~", {0x4F, 0x00}},
    {"xterm", "Home", ESC "[H", {0x47, 0x00}},
    {"xterm", "End", ESC "[F", {0x4F, 0x00}},
    {"xterm app", "Home", ESC "OH", {0x47, 0x00}},
    {"xterm app", "End", ESC "OF", {0x4F, 0x00}},
    {"rxvt", "Home", ESC "[7~", {0x47, 0x00}},
    {"rxvt", "End", ESC "[8~", {0x4F, 0x00}},
    {"tmux", "PPage", ESC "[5~", {0x49, 0x00}},
    {"tmux", "NPage", ESC "[6~", {0x51, 0x00}},
    {"tmux", "IC", ESC "[2~", {0x52, 0x00}},
    {"tmux", "DC", ESC "[3~", {0x53, 0x00}},
    // Shift with the cursor keys: the same keystrokes as without.
    {"tmux", "S-Up", ESC "[1;2A", {0x48, 0x00}},
    {"tmux", "S-End", ESC "[1;2F", {0x4F, 0x00}},
    {"tmux", "S-NPage", ESC "[6;2~", {0x51, 0x00}},
    {"rxvt", "S-Up", ESC "[a", {0x48, 0x00}},
    {"rxvt", "S-Left", ESC "[d", {0x4B, 0x00}},
    {"rxvt", "S-Home", ESC "[7$", {0x47, 0x00}},
    {"rxvt", "S-DC", ESC "[3$", {0x53, 0x00}},
    // Function keys.
    {"tmux", "F1", ESC "OP", {0x3B, 0x00}},
    {"tmux", "F2", ESC "OQ", {0x3C, 0x00}},
    {"tmux", "F3", ESC "OR", {0x3D, 0x00}},
    {"tmux", "F4", ESC "OS", {0x3E, 0x00}},
    {"tmux", "F5", ESC "[15~", {0x3F, 0x00}},
    {"tmux", "F6", ESC "[17~", {0x40, 0x00}},
    {"tmux", "F7", ESC "[18~", {0x41, 0x00}},
    {"tmux", "F8", ESC "[19~", {0x42, 0x00}},
    {"tmux", "F9", ESC "[20~", {0x43, 0x00}},
    {"tmux", "F10", ESC "[21~", {0x44, 0x00}},
    {"tmux", "F11", ESC "[23~", {0x85, 0x00}},
    {"tmux", "F12", ESC "[24~", {0x86, 0x00}},
    {"linux", "F1", ESC "[[A", {0x3B, 0x00}},
    {"linux", "F2", ESC "[[B", {0x3C, 0x00}},
    {"linux", "F3", ESC "[[C", {0x3D, 0x00}},
    {"linux", "F4", ESC "[[D", {0x3E, 0x00}},
    {"linux", "F5", ESC "[[E", {0x3F, 0x00}},
    {"rxvt", "F1", ESC "[11~", {0x3B, 0x00}},
    {"rxvt", "F2", ESC "[12~", {0x3C, 0x00}},
    {"rxvt", "F3", ESC "[13~", {0x3D, 0x00}},
    {"rxvt", "F4", ESC "[14~", {0x3E, 0x00}},
    {"tmux", "S-F1", ESC "[1;2P", {0x54, 0x00}},
    {"tmux", "S-F2", ESC "[1;2Q", {0x55, 0x00}},
    {"tmux", "S-F3", ESC "[1;2R", {0x56, 0x00}},
    {"tmux", "S-F4", ESC "[1;2S", {0x57, 0x00}},
    {"tmux", "S-F5", ESC "[15;2~", {0x58, 0x00}},
    {"tmux", "S-F10", ESC "[21;2~", {0x5D, 0x00}},
    {"tmux", "S-F11", ESC "[23;2~", {0x87, 0x00}},
    {"tmux", "S-F12", ESC "[24;2~", {0x88, 0x00}},
    {"konsole", "S-F1", ESC "O2P", {0x54, 0x00}},
    {"vte", "S-F1", ESC "O1;2P", {0x54, 0x00}},
    {"linux", "S-F3", ESC "[25~", {0x56, 0x00}},
    {"linux", "S-F4", ESC "[26~", {0x57, 0x00}},
    {"linux", "S-F5", ESC "[28~", {0x58, 0x00}},
    {"linux", "S-F6", ESC "[29~", {0x59, 0x00}},
    {"linux", "S-F7", ESC "[31~", {0x5A, 0x00}},
    {"linux", "S-F8", ESC "[32~", {0x5B, 0x00}},
    {"linux", "S-F9", ESC "[33~", {0x5C, 0x00}},
    {"linux", "S-F10", ESC "[34~", {0x5D, 0x00}},
    {"rxvt", "S-F11", ESC "[23$", {0x87, 0x00}},
    {"rxvt", "S-F12", ESC "[24$", {0x88, 0x00}},
    {"tmux", "C-F1", ESC "[1;5P", {0x5E, 0x00}},
    {"tmux", "C-F4", ESC "[1;5S", {0x61, 0x00}},
    {"tmux", "C-F5", ESC "[15;5~", {0x62, 0x00}},
    {"tmux", "C-F10", ESC "[21;5~", {0x67, 0x00}},
    {"tmux", "C-F11", ESC "[23;5~", {0x89, 0x00}},
    {"tmux", "C-F12", ESC "[24;5~", {0x8A, 0x00}},
    {"rxvt", "C-F1", ESC "[11^", {0x5E, 0x00}},
    {"rxvt", "C-F10", ESC "[21^", {0x67, 0x00}},
    {"rxvt", "C-F12", ESC "[24^", {0x8A, 0x00}},
    {"tmux", "M-F1", ESC "[1;3P", {0x68, 0x00}},
    {"tmux", "M-F4", ESC "[1;3S", {0x6B, 0x00}},
    {"tmux", "M-F5", ESC "[15;3~", {0x6C, 0x00}},
    {"tmux", "M-F10", ESC "[21;3~", {0x71, 0x00}},
    {"tmux", "M-F11", ESC "[23;3~", {0x8B, 0x00}},
    {"tmux", "M-F12", ESC "[24;3~", {0x8C, 0x00}},
    {"linux", "M-F1", ESC ESC "[[A", {0x68, 0x00}},
    {"xterm", "Meta-F2", ESC "[1;9Q", {0x69, 0x00}},
    // Alt with Esc; Alt with a key comes as a key report.
    {"tmux", "M-Escape", ESC ESC, {0x01, 0x00}},
    {"kitty", "Alt-a", ESC "[97;3u", {0x1E, 0x00}},
    // Alt with the cursor keys.
    {"tmux", "M-Up", ESC "[1;3A", {0x98, 0x00}},
    {"tmux", "M-Down", ESC "[1;3B", {0xA0, 0x00}},
    {"tmux", "M-Home", ESC "[1;3H", {0x97, 0x00}},
    {"tmux", "M-NPage", ESC "[6;3~", {0xA1, 0x00}},
    {"rxvt", "M-Up", ESC ESC "[A", {0x98, 0x00}},
    {"rxvt", "M-Left", ESC ESC "OD", {0x9B, 0x00}},
    // Ctrl with the cursor keys.
    {"tmux", "C-Up", ESC "[1;5A", {0x8D, 0x00}},
    {"tmux", "C-Down", ESC "[1;5B", {0x91, 0x00}},
    {"tmux", "C-Left", ESC "[1;5D", {0x73, 0x00}},
    {"tmux", "C-Right", ESC "[1;5C", {0x74, 0x00}},
    {"tmux", "C-Home", ESC "[1;5H", {0x77, 0x00}},
    {"tmux", "C-End", ESC "[1;5F", {0x75, 0x00}},
    {"tmux", "C-PPage", ESC "[5;5~", {0x84, 0x00}},
    {"tmux", "C-NPage", ESC "[6;5~", {0x76, 0x00}},
    {"tmux", "C-IC", ESC "[2;5~", {0x92, 0x00}},
    {"tmux", "C-DC", ESC "[3;5~", {0x93, 0x00}},
    {"rxvt", "C-Up", ESC "Oa", {0x8D, 0x00}},
    {"rxvt", "C-Down", ESC "Ob", {0x91, 0x00}},
    {"rxvt", "C-Right", ESC "Oc", {0x74, 0x00}},
    {"rxvt", "C-Left", ESC "Od", {0x73, 0x00}},
    {"rxvt", "C-Home", ESC "[7^", {0x77, 0x00}},
    {"rxvt", "C-End", ESC "[8^", {0x75, 0x00}},
    {"rxvt", "C-PPage", ESC "[5^", {0x84, 0x00}},
    {"rxvt", "C-NPage", ESC "[6^", {0x76, 0x00}},
    {"xterm", "C-S-Up", ESC "[1;6A", {0x8D, 0x00}},
    // Ctrl with letters and the other control characters.
    {"tmux", "C-a", "\x01", {0x1E, 0x01}},
    {"tmux", "C-z", "\x1a", {0x2C, 0x1A}},
    {"any", "C-j", "\n", {0x24, 0x0A}},
    {"any", "C-@", std::string(1, '\0'), {0x03, 0x00}},
    {"any", "C-\\", "\x1c", {0x2B, 0x1C}},
    {"any", "C-]", "\x1d", {0x1B, 0x1D}},
    {"any", "C-^", "\x1e", {0x07, 0x1E}},
    {"any", "C-_", "\x1f", {0x0C, 0x1F}},
    {"xterm", "C-Tab (modifyOtherKeys)", ESC "[27;5;9~", {0x94, 0x00}},
    {"kitty", "S-Enter", ESC "[13;2u", {0x1C, 0x0D}},
    {"kitty", "S-a", ESC "[97;2u", {0x1E, 'A'}},
    {"kitty", "C-b", ESC "[98;5u", {0x30, 0x02}},
    // kitty with the keyboard protocol's "disambiguate" level pushed: Esc,
    // Alt and Ctrl with keys, and the keypad, as key reports.
    {"kitty", "Esc", ESC "[27u", {0x01, 0x1B}},
    {"kitty", "Alt-Esc", ESC "[27;3u", {0x01, 0x00}},
    {"kitty", "Alt-Shift-a", ESC "[97;4u", {0x1E, 0x00}},
    {"kitty", "C-z", ESC "[122;5u", {0x2C, 0x1A}},
    {"kitty", "C-[", ESC "[91;5u", {0x1A, 0x1B}},
    {"kitty", "F3", ESC "[13~", {0x3D, 0x00}},
    {"kitty", "KP_5", ESC "[57404u", {0x06, '5'}},
    {"kitty", "KP_Add", ESC "[57413u", {0x0D, '+'}},  // as '+' typed without the protocol
    {"kitty", "KP_Enter", ESC "[57414u", {0x1C, 0x0D}},
    {"kitty", "KP_Up", ESC "[57419u", {0x48, 0x00}},
    {"kitty", "KP_Page_Down", ESC "[57422u", {0x51, 0x00}},
    {"kitty", "KP_Delete", ESC "[57426u", {0x53, 0x00}},
    {"kitty", "C-KP_Up", ESC "[57419;5u", {0x8D, 0x00}},
};

// Alt with a key in the ESC form, as tmux and screen send it, and as they
// pass on Esc with the key typed right after it: no list binds Alt, so it
// is Esc and that key, and Esc ends the list before the key could act.
const Recorded kEscAndKey[] = {
    {"tmux", "M-q", ESC "q", {0x10, 'q'}},
    {"tmux", "M-p", ESC "p", {0x19, 'p'}},
    {"tmux", "M-a", ESC "a", {0x1E, 'a'}},
    {"tmux", "M-l", ESC "l", {0x26, 'l'}},
    {"tmux", "M-z", ESC "z", {0x2C, 'z'}},
    {"tmux", "M-m", ESC "m", {0x32, 'm'}},
    {"tmux", "M-A", ESC "A", {0x1E, 'A'}},
    {"tmux", "M-1", ESC "1", {0x02, '1'}},
    {"tmux", "M-8", ESC "8", {0x09, '8'}},
    {"tmux", "M-9", ESC "9", {0x0A, '9'}},
    {"tmux", "M-0", ESC "0", {0x0B, '0'}},
    {"tmux", "M--", ESC "-", {0x0C, '-'}},
    {"tmux", "M-=", ESC "=", {0x0D, '='}},
    {"tmux", "M-Space", ESC " ", {0x39, ' '}},
    {"tmux", "M-Enter", ESC "\r", {0x1C, 0x0D}},
    {"tmux", "M-BSpace", ESC "\x7f", {0x0E, 0x08}},
};
// clang-format on

std::string Name(const Recorded& r) { return std::string(r.terminal) + " " + r.key; }

TEST(RecordedKeys, EscWithAKeyAtOnceIsEscAndTheKey) {
  const KeyStroke esc{0x01, 0x1B};
  for (const Recorded& r : kEscAndKey) {
    const std::vector<KeyStroke> expected{esc, r.stroke};
    EXPECT_EQ(Decode(r.bytes), expected) << Name(r);
    input_test::JoinedInput in;
    Feed(in, r.bytes.substr(0, 1), 0);
    Feed(in, r.bytes.substr(1), vpc::kEscDelayDefaultMs - 1);  // within the Esc delay
    EXPECT_EQ(Drain(in), expected) << Name(r) << " split";
    EXPECT_EQ(in.Deadline(), -1) << Name(r);
  }
}

TEST(RecordedKeys, WholeSequenceGivesThePcKeystroke) {
  for (const Recorded& r : kRecorded) {
    EXPECT_EQ(Decode(r.bytes), std::vector<KeyStroke>{r.stroke}) << Name(r);
  }
}

TEST(RecordedKeys, OneByteAtATime) {
  for (const Recorded& r : kRecorded) {
    input_test::JoinedInput in;
    for (char c : r.bytes) Feed(in, std::string(1, c), 0);
    Settle(in);
    EXPECT_EQ(Drain(in), std::vector<KeyStroke>{r.stroke}) << Name(r);
  }
}

TEST(RecordedKeys, EveryTwoWaySplit) {
  for (const Recorded& r : kRecorded) {
    for (size_t cut = 1; cut < r.bytes.size(); ++cut) {
      input_test::JoinedInput in;
      Feed(in, r.bytes.substr(0, cut), 0);
      Feed(in, r.bytes.substr(cut), 10);  // well within the Esc timeout
      Settle(in);
      EXPECT_EQ(Drain(in), std::vector<KeyStroke>{r.stroke}) << Name(r) << " cut at " << cut;
    }
  }
}

// Keys typed one after another in one read stay apart (in reads of 16 keys,
// which the keyboard buffer holds).
TEST(RecordedKeys, BackToBackInOneRead) {
  std::string read;
  std::vector<KeyStroke> expected;
  input_test::JoinedInput in;
  auto flush = [&] {
    Feed(in, read, 0);
    EXPECT_EQ(in.Deadline(), -1);
    EXPECT_EQ(Drain(in), expected) << read.size() << " bytes";
    read.clear();
    expected.clear();
  };
  for (const Recorded& r : kRecorded) {
    if (r.bytes == ESC || r.bytes == ESC ESC) continue;  // ends only with a pause
    read += r.bytes;
    expected.push_back(r.stroke);
    if (expected.size() == 16) flush();
  }
  flush();
}

// Sequences terminals send for keys a PC keyboard has no keystroke for:
// recognised and dropped, and the next key still decodes.
TEST(RecordedKeys, KeysWithoutPcKeystrokeGiveNothing) {
  const char* const kNone[] = {
      ESC "[E",            // xterm, VTE: keypad 5
      ESC "[G",            // Linux console: keypad 5
      ESC "OE",            // keypad 5 in application mode
      "\xe2\x82\xac",      // euro sign: not in code page 437
      "\xf0\x9f\x98\x80",  // an emoji
      ESC "[1;5E",         // Ctrl with keypad 5
      ESC "[27;5;49~",     // Ctrl-1
      ESC "[57427u",       // kitty's keypad 5 (begin) with the keyboard protocol
      ESC "[57428u",       // kitty's keys past the keypad (media, modifiers)
  };
  for (size_t i = 0; i < sizeof kNone / sizeof kNone[0]; ++i) {
    EXPECT_EQ(Decode(std::string(kNone[i]) + "x"), (std::vector<KeyStroke>{{0x2D, 'x'}}))
        << "#" << i;
  }
}

// Traces recorded with VPC_TRACE (tests/fixtures/traces/): their reads, at
// their times, must give the events the file shows. A trace of a fault gets
// its row here with the events corrected, once the fault is fixed.
struct RecordedTrace {
  const char* terminal;
  const char* what;
  const char* file;
};
const RecordedTrace kTraces[] = {
    {"urxvt", "motion before and after buttons, keys, a lone Esc", "urxvt_mouse_and_keys.trace"},
};

TEST(RecordedKeys, TracesReplayToTheEventsTheyShow) {
  tests::TempDir dir;
  for (const RecordedTrace& t : kTraces) {
    std::string trace = tests::ReadFile(std::string(FIXTURES "/traces/") + t.file);
    ASSERT_FALSE(TraceEvents(trace).empty()) << t.file;
    std::string replayed = Replay(trace, dir.Path() + "/replay.trace");
    ASSERT_FALSE(replayed.empty()) << t.file << ": not a trace";
    EXPECT_EQ(TraceEvents(replayed), TraceEvents(trace)) << t.terminal << ": " << t.what;
  }
}

}  // namespace
