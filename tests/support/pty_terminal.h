// Runs a program in a pseudo-terminal of a given size and shows its output
// through a real terminal emulator (vterm_screen.h), so that a test or a
// benchmark can type keys and mouse reports, wait for the screen, read back
// the cells, the cursor and the modes the program left behind, and time
// each answer (the clock reads right after the bytes come, before the
// emulator is fed).
#pragma once

#include <sys/types.h>
#include <time.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/clock.h"
#include "tests/support/keyboard_protocol.h"
#include "tests/support/process.h"
#include "tests/support/vterm_screen.h"

namespace tests {

struct RunOptions {
  int rows = 25, cols = 80;
  std::string term = "xterm-256color";
  // Added to (or replacing in) the child's environment, which otherwise has
  // only PATH, HOME, TERM and LANG=C.UTF-8.
  std::map<std::string, std::string> env;
  // Standard input, output and error closed: the pseudo-terminal is only
  // the program's controlling terminal (/dev/tty).
  bool standard_fds_closed = false;
  // False: the pseudo-terminal is on the program's descriptors but is no
  // session's controlling terminal, and the program has none (as after
  // setsid, the terminal's own session gone).
  bool controlling_terminal = true;
  // The terminal speaks the progressive keyboard protocol, as kitty does.
  bool keyboard_protocol = false;
};

// Output read in one go, and when (NowMs()) its first and last bytes came.
struct Burst {
  size_t bytes = 0;
  double first_ms = 0, last_ms = 0;
  void Add(const Burst& more);
};

class PtyTerminal {
 public:
  PtyTerminal();
  ~PtyTerminal();  // a program still running is killed
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts argv[0] (a path, or a name looked up in PATH) in a new session
  // whose controlling terminal is the pseudo-terminal. False when it cannot
  // be started.
  bool Start(const std::vector<std::string>& argv, const RunOptions& options = {});
  // Shows `bytes` on a fresh terminal of rows x cols without running
  // anything: a moment of a finished run is Output() up to some offset.
  void Replay(std::string_view bytes, int rows = 25, int cols = 80);

  // Bytes as the terminal would send them: keys, mouse reports.
  void Send(std::string_view bytes);
  // A key as this terminal sends it in the modes the program set.
  std::string KeyBytes(VTermKey key) { return screen_->KeyBytes(key); }
  void SendKey(VTermKey key) { Send(KeyBytes(key)); }
  // Sends `sig` to the program.
  void Kill(int sig);
  // The terminal's output held (as XOFF holds it) or let go again: the
  // program's next write to the terminal waits until it is let go, so a
  // test can stop it at the first frame it draws from some moment on.
  bool HoldOutput(bool hold);
  // The window changes size (the program gets SIGWINCH).
  void Resize(int rows, int cols);
  // The pseudo-terminal says it has changed size, the emulator staying as
  // it is: a terminal that claims a size it does not show.
  void ClaimSize(int rows, int cols);

  // Reads what the program has written, waiting up to timeout_ms for the
  // first byte.
  Burst Read(int timeout_ms);
  bool Pump(int timeout_ms) { return Read(timeout_ms).bytes > 0; }
  // Reads until output has been quiet for quiet_ms (at most timeout_ms).
  Burst Settle(int quiet_ms = kQuietMs, int timeout_ms = 2000);
  // Pumps until `done` holds or timeout_ms passes; returns `done`().
  bool WaitFor(const std::function<bool()>& done, int timeout_ms);
  bool WaitForText(std::string_view text, int timeout_ms);
  // Waits for the program to end, reading all it wrote before.
  bool WaitForEnd(int timeout_ms);

  // The screen as the terminal shows it, rows and columns from 0.
  const VtermScreen& Screen() const { return *screen_; }
  Cell CellAt(int row, int col) const { return screen_->At(row, col); }
  std::string RowText(int row) const { return screen_->RowText(row); }
  std::string ScreenText() const { return screen_->ScreenText(); }
  bool ScreenContains(std::string_view text) const { return screen_->Contains(text); }
  int Rows() const { return screen_->Rows(); }
  int Cols() const { return screen_->Cols(); }

  // Cursor and modes as the terminal's state has them now.
  bool CursorVisible() const { return screen_->CursorVisible(); }
  int CursorRow() const { return screen_->CursorRow(); }
  int CursorCol() const { return screen_->CursorCol(); }
  bool AltScreen() const { return screen_->AltScreen(); }
  int MouseMode() const { return screen_->MouseMode(); }
  bool ModeSet(int mode) const { return screen_->ModeSet(mode); }
  bool ModeEverSet(int mode) const { return screen_->ModeEverSet(mode); }
  std::vector<int> ModesLeftSet() const { return screen_->ModesLeftSet(); }

  // The keyboard protocol's state, when the terminal speaks it.
  const KeyboardProtocol& Keyboard() const { return keyboard_; }

  const std::string& Output() const { return output_; }  // every byte written
  // Bytes the program has written that have not been read yet: they pile
  // up while nothing reads.
  size_t Unread() const;
  const Ending& End() const { return ending_; }
  bool Running();  // started and not yet ended
  pid_t Pid() const { return pid_; }
  double StartMs() const { return start_ms_; }  // just before the fork
  // CPU time the program has used, and a field of its /proc status or of
  // its smaps_rollup (Pss, Private_Dirty: what the program itself costs) as
  // a number (kB for memory), -1 when there is none.
  double CpuMs() const;
  long Status(const std::string& field) const;
  long MemoryRollup(const std::string& field) const;

 private:
  void NewScreen(int rows, int cols);
  void Feed(const char* data, size_t size);
  void Reap();

  int master_ = -1;
  pid_t pid_ = -1;
  clockid_t cpu_clock_{};
  double start_ms_ = 0;
  std::unique_ptr<VtermScreen> screen_;
  std::string output_;
  Ending ending_;
  bool eof_ = false;
  bool speaks_keyboard_protocol_ = false;
  KeyboardProtocol keyboard_;
};

// The screen as the program showed it when it last left the alternate
// screen, on `replay`.
void ReplayUntilLeft(const PtyTerminal& run, PtyTerminal& replay);
// What the program wrote after it last left the alternate screen; empty
// when it never did.
std::string AfterLeaving(const PtyTerminal& run);

// Runs a program without any terminal: a new session with no controlling
// terminal, standard input from /dev/null, standard output and error
// collected. Waits at most timeout_ms, then kills it.
struct DetachedRun {
  Ending ending;
  std::string out, err;
};
DetachedRun RunDetached(const std::vector<std::string>& argv,
                        const std::map<std::string, std::string>& env, int timeout_ms);

}  // namespace tests
