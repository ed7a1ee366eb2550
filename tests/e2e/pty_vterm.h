// End-to-end test harness: runs a program in a pseudo-terminal of a given
// size and shows its output through a real terminal emulator (libvterm), so
// a test can type keys and mouse reports, wait for the screen, and read back
// the cells, the cursor and the terminal modes the program left behind.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

struct Cell {
  std::string glyph;  // UTF-8; a blank cell reads " "
  int fg = -1;        // palette index (0-15 the ANSI colours); -1 the default
  int bg = -1;
  bool bold = false, underline = false, reverse = false, blink = false, italic = false;
};

struct RunOptions {
  int rows = 25, cols = 80;
  std::string term = "xterm-256color";
  // Added to (or replacing in) the child's environment, which otherwise has
  // only PATH, HOME, TERM and LANG=C.UTF-8.
  std::map<std::string, std::string> env;
};

// How a program ended.
struct Ending {
  bool ended = false;
  bool exited = false;  // by exit(); else by a signal
  int code = -1;        // exit code when exited
  int signal = 0;       // the signal otherwise
};

class PtyTerminal {
 public:
  PtyTerminal();
  ~PtyTerminal();  // a program still running is killed
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts argv[0] (a path) in a new session whose controlling terminal is
  // the pseudo-terminal. False when it cannot be started.
  bool Start(const std::vector<std::string>& argv, const RunOptions& options = {});
  // Shows `bytes` on a fresh terminal of rows x cols without running
  // anything: a moment of a finished run is Output() up to some offset.
  void Replay(std::string_view bytes, int rows = 25, int cols = 80);

  // Bytes as the terminal would send them: keys, mouse reports.
  void Send(std::string_view bytes);
  // Sends `sig` to the program.
  void Kill(int sig);
  // The window changes size (the program gets SIGWINCH).
  void Resize(int rows, int cols);

  // Reads what the program has written, waiting up to timeout_ms for the
  // first byte; returns whether anything came.
  bool Pump(int timeout_ms);
  // Pumps until `done` holds or timeout_ms passes; returns `done`().
  bool WaitFor(const std::function<bool()>& done, int timeout_ms);
  bool WaitForText(std::string_view text, int timeout_ms);
  // Waits for the program to end, reading all it wrote before.
  bool WaitForEnd(int timeout_ms);
  // Waits until output has been quiet for quiet_ms (at most timeout_ms).
  void Settle(int quiet_ms = 100, int timeout_ms = 2000);

  // The screen as the terminal shows it, rows and columns from 0.
  Cell CellAt(int row, int col) const;
  std::string RowText(int row) const;  // UTF-8, trailing blanks kept
  std::string ScreenText() const;      // all rows, each ended by '\n'
  bool ScreenContains(std::string_view text) const;
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

  // Cursor and modes as the terminal's state has them now.
  bool CursorVisible() const { return cursor_visible_; }
  int CursorRow() const;
  int CursorCol() const;
  bool AltScreen() const { return alt_screen_; }
  int MouseMode() const { return mouse_mode_; }  // VTERM_PROP_MOUSE_*: 0 none
  // DEC private modes (CSI ? n h / l) in the program's output: the last
  // state of each, and whether it was ever set.
  bool ModeSet(int mode) const;
  bool ModeEverSet(int mode) const;
  // Modes not as a terminal starts: those the program set and left set,
  // and (negated) autowrap 7 or cursor 25 left reset.
  std::vector<int> ModesLeftSet() const;

  const std::string& Output() const { return output_; }  // every byte written
  const Ending& End() const { return ending_; }
  pid_t Pid() const { return pid_; }

 private:
  void NewScreen(int rows, int cols);
  void Feed(const char* data, size_t size);
  void ScanModes(const char* data, size_t size);
  void Reap(bool wait);
  static int OnTermProp(int prop, void* value, void* user);

  int master_ = -1;
  pid_t pid_ = -1;
  int rows_ = 25, cols_ = 80;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  Ending ending_;
  bool eof_ = false;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  int mouse_mode_ = 0;
  // The private-mode scanner: where a CSI ? sequence stands.
  int scan_state_ = 0;
  std::string scan_params_;
  std::map<int, bool> modes_;
  std::map<int, bool> ever_set_;
};

// Runs a program without any terminal: a new session with no controlling
// terminal, standard input from /dev/null, standard output and error
// collected. Waits at most timeout_ms, then kills it.
struct DetachedRun {
  Ending ending;
  std::string out, err;
};
DetachedRun RunDetached(const std::vector<std::string>& argv,
                        const std::map<std::string, std::string>& env, int timeout_ms);

// SGR mouse report bytes, as xterm sends them with mode 1006: button 0 left,
// 1 middle, 2 right, 64/65 wheel up/down; 32 added for motion; row and
// column from 0.
std::string SgrMouse(int button, int col, int row, bool press);

}  // namespace e2e
