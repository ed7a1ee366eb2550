// Keys and mouse reports typed into a pseudo-terminal reach GetKey as the
// codes a PC gives (key_echo shows each one), and Ctrl-C ends the program
// with "^C" and 255 on a terminal given back as it was.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/clock.h"
#include "tests/support/keys.h"
#include "tests/support/pty_terminal.h"

namespace e2e {
namespace {

using namespace tests;

class KeyEcho : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.Start({KEY_ECHO})) << "cannot start " << KEY_ECHO;
    ASSERT_TRUE(pty_.WaitForText("ready", kWaitMs)) << pty_.ScreenText();
  }
  // Sends bytes and waits for the next count with this code.
  void Expect(const std::string& bytes, int code, const std::string& what) {
    pty_.Send(bytes);
    ++count_;
    std::string shown = "count " + std::to_string(count_) + " last " + std::to_string(code) + " ";
    EXPECT_TRUE(pty_.WaitForText(shown, kWaitMs)) << what << ": " << pty_.RowText(2);
    if (!pty_.ScreenContains(shown)) count_ = CountShown();
  }
  int CountShown() const {
    std::string row = pty_.RowText(2);
    return row.rfind("count ", 0) == 0 ? std::stoi(row.substr(6)) : 0;
  }

  PtyTerminal pty_;
  int count_ = 0;
};

TEST_F(KeyEcho, KeysReachGetKeyAsPcCodes) {
  const struct {
    const char* bytes;
    int code;
    const char* what;
  } kKeys[] = {
      {"a", 97, "a"},
      {"\r", 13, "Enter"},
      {"\x1b", 27, "lone Esc"},
      {"\x1b[A", 200, "Up"},
      {"\x1bOB", 208, "Down (application mode)"},
      {"\x1b[5~", 201, "PgUp"},
      {"\x1b[6~", 209, "PgDn"},
      {"\x1b[1~", 199, "Home (tmux)"},
      {"\x1b[F", 207, "End"},
      {"\x1bOP", 187, "F1"},
      {"\x1b[[E", 191, "F5 (Linux console)"},
      {"\x1b[24~", 140, "F12"},
      {"\x1b[1;2P", 212, "Shift-F1"},
      {"\x1b[24;3~", 146, "Alt-F12"},
      {"\x1b[57;3u", 134, "Alt-9 (key report)"},
      {"\x1b[113;3u", 144, "Alt-Q (key report)"},
      {"\x1b[5;5~", 138, "Ctrl-PgUp"},
      {"\x1bOd", 243, "Ctrl-Left (rxvt)"},
      {"\x1b[Z", 143, "Shift-Tab"},
      {"\xc3\xa9", 130, "e acute"},
      {"\x1b[1;5A"
       "x",
       120, "Ctrl-Up is swallowed, then x"},
  };
  for (const auto& k : kKeys) Expect(k.bytes, k.code, k.what);
}

// GetKey puts the pointer at column 40, row 13 before each wait; each cell
// the terminal reports the mouse moved is one code, the same either way.
TEST_F(KeyEcho, MouseReportsReachGetKeyAsPseudoKeys) {
  pty_.Send(SgrMouse(35, 40, 12, true));  // where the mouse is: no code
  pty_.Settle(50, 300);
  EXPECT_EQ(CountShown(), 0);
  Expect(SgrMouse(35, 40, 11, true), 128, "1 cell up");
  Expect(SgrMouse(35, 40, 12, true), 129, "1 cell down");
  Expect(SgrMouse(35, 39, 12, true), 130, "1 cell left");
  Expect(SgrMouse(35, 40, 12, true), 131, "1 cell right");
  Expect(SgrMouse(31, 40, 13, true), 129, "urxvt's motion before any button");
  Expect(SgrMouse(34, 40, 12, true), 128, "urxvt's motion after the right button");
  count_ += 2;
  Expect(SgrMouse(35, 40, 15, true), 129, "3 rows down in one report: 3 codes");
  count_ += 2;
  Expect(SgrMouse(35, 40, 12, true), 128, "3 rows up in one report: 3 codes");
  Expect(SgrMouse(64, 40, 12, true), 128, "wheel up");
  Expect(SgrMouse(65, 40, 12, true), 129, "wheel down");
  Expect(SgrMouse(0, 40, 12, true) + SgrMouse(0, 40, 12, false), 133, "left click in one read");
  // A held button repeats, once per 200 ms wait; released, it stops.
  Expect(SgrMouse(2, 40, 12, true), 132, "right button down");
  pty_.WaitFor([&] { return CountShown() >= count_ + 2; }, kWaitMs);
  EXPECT_GE(CountShown(), count_ + 2) << "a held button repeats";
  EXPECT_NE(pty_.RowText(2).find(" last 132 "), std::string::npos);
  pty_.Send(SgrMouse(2, 40, 12, false));
  pty_.Settle(300, 1000);
  count_ = CountShown();
  pty_.Settle(500, 1000);
  EXPECT_EQ(CountShown(), count_) << "a released button repeats no more";
  Expect("k", 107, "a key after the mouse");
}

// A terminal that loses a button's release (the pointer left the window):
// the button repeats until the user types, and the key goes through.
TEST_F(KeyEcho, AKeyLetsGoOfAButtonWhoseReleaseWasLost) {
  Expect(SgrMouse(2, 40, 12, true), 132, "right button down, never released");
  pty_.WaitFor([&] { return CountShown() >= count_ + 1; }, kWaitMs);
  pty_.Send("k");  // the repeat may show once more before it
  ASSERT_TRUE(pty_.WaitForText(" last 107 ", kWaitMs)) << pty_.RowText(2);
  count_ = CountShown();
  pty_.Settle(500, 1000);
  EXPECT_EQ(CountShown(), count_) << "the button repeats no more";
  EXPECT_NE(pty_.RowText(2).find(" last 107 "), std::string::npos);
}

TEST_F(KeyEcho, CtrlCEndsWithCaretCAnd255OnARestoredTerminal) {
  Expect("z", 122, "z");
  pty_.Send(kCtrlC);
  ASSERT_TRUE(pty_.WaitForEnd(kWaitMs));
  EXPECT_TRUE(pty_.End().exited);
  EXPECT_EQ(pty_.End().code, 255);
  size_t left = pty_.Output().rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(pty_.Output().find("^C", left), std::string::npos);
  EXPECT_FALSE(pty_.AltScreen());
  EXPECT_TRUE(pty_.CursorVisible());
  EXPECT_EQ(pty_.MouseMode(), 0);
  EXPECT_TRUE(pty_.ModeEverSet(1006));
  EXPECT_TRUE(pty_.ModesLeftSet().empty()) << "mode " << pty_.ModesLeftSet().front() << " left set";
}

}  // namespace
}  // namespace e2e
