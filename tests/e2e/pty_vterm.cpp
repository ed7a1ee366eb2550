/*
 * Starts a program on a pseudo-terminal and feeds its output to a libvterm emulator, so that the
 * screen, cursor and modes can be read back. Start or Replay builds the emulator and has to come
 * before any read of the screen. Output moves only while the caller is inside Pump or something
 * that calls it: Pump reads the master, and Feed stores the bytes, scans them for private modes,
 * passes them to libvterm and sends back its answers. Pump also collects the exit status through
 * Reap, and the waiting methods are loops around it. RunDetached does a similar job with two pipes
 * and no terminal.
 */
#include "tests/e2e/pty_vterm.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace e2e {
namespace {

// Monotonic, so a change of the wall clock during a wait neither shortens nor stretches a
// deadline.
int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Builds the environment from nothing, so the runner's own locale and terminal variables do not
// leak into the program. The map holds one value per name and `extra` is applied last, so it wins
// over the defaults. An empty `term` leaves TERM unset unless `extra` brings one.
std::vector<std::string> ChildEnvironment(const std::string& term,
                                          const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> env;
  const char* path = std::getenv("PATH");
  env["PATH"] = path ? path : "/usr/bin:/bin";
  const char* home = std::getenv("HOME");
  env["HOME"] = home ? home : "/";
  if (!term.empty()) env["TERM"] = term;
  env["LANG"] = "C.UTF-8";
  for (const auto& [k, v] : extra) env[k] = v;
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void Exec(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  // The pointers borrow from the strings in `argv` and `env`, which must stay alive until execve.
  // Both arrays need the closing null, as execve takes no count.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // Signals the test runner may have ignored or blocked go back to normal.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // An ignored signal stays ignored across exec, so without this a test sending SIGTERM could find
  // the program deaf to it.
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP}) signal(sig, SIG_DFL);
  rlimit no_core{0, 0};  // tests that end a program by a signal leave no core files
  setrlimit(RLIMIT_CORE, &no_core);
  execve(args[0], args.data(), envp.data());
  // Reached only when execve failed. The parent then sees an ordinary exit with code 127. _exit
  // skips the exit handlers and the stdio buffers copied from the test runner, which would
  // otherwise be run or written twice.
  _exit(127);
}

// Turns a waitpid status into an Ending. exit(3) gives exited, code 3, signal 0; death by SIGTERM
// gives not exited, code -1, signal 15.
void Record(Ending& ending, int status) {
  ending.ended = true;
  ending.exited = WIFEXITED(status);
  ending.code = ending.exited ? WEXITSTATUS(status) : -1;
  ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Encodes one code point in one to four bytes. U+2518 takes the three-byte branch: 0xE0|0x2,
// 0x80|0x14, 0x80|0x18, that is E2 94 98.
std::string Utf8(uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// The default test comes first because libvterm marks a default colour with a flag beside its
// indexed or RGB type. The bit above the RGB bytes keeps direct colours clear of palette indexes:
// pure red becomes 0x1FF0000.
int ColourIndex(const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  // A direct colour: not one the virtual PC sends; keep it distinguishable.
  return 0x1000000 | (c.rgb.red << 16) | (c.rgb.green << 8) | c.rgb.blue;
}

}  // namespace

PtyTerminal::PtyTerminal() = default;

// SIGKILL cannot be caught or ignored, so the blocking Reap comes to an end and no zombie is left
// behind in the test runner.
PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !ending_.ended) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) close(master_);
  if (vt_) vterm_free(vt_);
}

// Takes int and void* so that the header can declare it without including vterm.h. `user` is the
// object NewScreen registered, and returning 1 tells libvterm the property was handled.
int PtyTerminal::OnTermProp(int prop, void* value, void* user) {
  auto* self = static_cast<PtyTerminal*>(user);
  auto* v = static_cast<VTermValue*>(value);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursor_visible_ = v->boolean;
      break;
    case VTERM_PROP_ALTSCREEN:
      self->alt_screen_ = v->boolean;
      break;
    case VTERM_PROP_MOUSE:
      self->mouse_mode_ = v->number;
      break;
    default:
      break;
  }
  return 1;
}

// Replaces the emulator but leaves output_ and the recorded modes as they were. screen_ belongs to
// vt_ and is freed with it, so the two are always renewed together.
void PtyTerminal::NewScreen(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  if (vt_) vterm_free(vt_);
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer, not a copy. The zeroed entries are callbacks it
  // skips.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks cb;
    std::memset(&cb, 0, sizeof cb);
    cb.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
      return OnTermProp(prop, val, user);
    };
    return cb;
  }();
  // Registered before the reset, so the properties the reset reports reach this object too.
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

// One object runs one program: once a pid is held, a second Start returns false, even after that
// program has ended. A failing execve is not seen here, since the fork has already succeeded; it
// shows later as exit code 127.
bool PtyTerminal::Start(const std::vector<std::string>& argv, const RunOptions& options) {
  if (argv.empty() || pid_ > 0) return false;
  NewScreen(options.rows, options.cols);

  std::vector<std::string> env = ChildEnvironment(options.term, options.env);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) return false;
  if (pid_ == 0) Exec(argv, env);
  // Non-blocking, so Pump can read until EAGAIN and Send can notice a full input queue instead of
  // hanging. Close-on-exec keeps the master out of programs started later.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  return true;
}

void PtyTerminal::Replay(std::string_view bytes, int rows, int cols) {
  NewScreen(rows, cols);
  Feed(bytes.data(), bytes.size());
}

// Copes with short writes by dropping what was accepted and trying again. Any error other than
// EINTR or EAGAIN discards the rest silently; after Replay on an object with no program, this is
// how the emulator's answers vanish.
void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      // If both sides only wrote, each could wait forever for the other to read.
      Pump(10);  // the program is not reading: let its output through meanwhile
    } else {
      return;
    }
  }
}

// Once the status is collected the kernel may give the pid to another process, so nothing is
// signalled after that.
void PtyTerminal::Kill(int sig) {
  if (pid_ > 0 && !ending_.ended) kill(pid_, sig);
}

// The emulator is resized before the program hears of it, so whatever it redraws in response is
// laid out at the new size.
void PtyTerminal::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
}

void PtyTerminal::Feed(const char* data, size_t size) {
  output_.append(data, size);
  ScanModes(data, size);
  vterm_input_write(vt_, data, size);
  // Answers the emulator has for the program (cursor reports and the like).
  char answer[256];
  // Answers longer than the buffer go out in pieces until libvterm has none left.
  for (size_t n; (n = vterm_output_read(vt_, answer, sizeof answer)) > 0;) {
    Send(std::string_view(answer, n));
  }
}

// CSI ? Pm h / l, followed through split reads.
void PtyTerminal::ScanModes(const char* data, size_t size) {
  // States: 0 outside a sequence, 1 after ESC, 2 after ESC [, 3 collecting parameters after the ?.
  // State and parameters are members, so a sequence cut between two reads continues. An ESC at any
  // point starts over at 1. ESC [?1049;25h collects "1049;25" and marks both modes set.
  for (size_t i = 0; i < size; ++i) {
    char c = data[i];
    switch (scan_state_) {
      case 0:
        if (c == '\x1b') scan_state_ = 1;
        break;
      case 1:
        scan_state_ = c == '[' ? 2 : (c == '\x1b' ? 1 : 0);
        break;
      case 2:
        if (c == '?') {
          scan_state_ = 3;
          scan_params_.clear();
        } else {
          scan_state_ = c == '\x1b' ? 1 : 0;
        }
        break;
      case 3:
        if ((c >= '0' && c <= '9') || c == ';') {
          scan_params_ += c;
          break;
        }
        if (c == 'h' || c == 'l') {
          size_t start = 0;
          while (start <= scan_params_.size()) {
            size_t end = scan_params_.find(';', start);
            if (end == std::string::npos) end = scan_params_.size();
            // Empty parameters, as in "?;25h", are passed over rather than taken as mode 0.
            if (end > start) {
              int mode = std::atoi(scan_params_.substr(start, end - start).c_str());
              modes_[mode] = c == 'h';
              if (c == 'h') ever_set_[mode] = true;
            }
            start = end + 1;
          }
        }
        scan_state_ = c == '\x1b' ? 1 : 0;
        break;
    }
  }
}

// timeout_ms bounds only the wait for the first byte; after that everything available is taken.
// Each way out calls Reap, so the ending is noticed even when there is no output.
bool PtyTerminal::Pump(int timeout_ms) {
  if (master_ < 0 || eof_) {
    Reap(false);
    return false;
  }
  bool got = false;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) {
    Reap(false);
    return false;
  }
  char buf[8192];
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      Feed(buf, static_cast<size_t>(n));
      got = true;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // EAGAIN: all read for now. EIO or 0: every writer has gone.
      if (n == 0 || (n < 0 && errno != EAGAIN)) eof_ = true;
      break;
    }
  }
  Reap(false);
  return got;
}

// With `wait` false a running program makes waitpid return 0 and nothing is recorded. The early
// return keeps a status from being collected twice.
void PtyTerminal::Reap(bool wait) {
  if (pid_ <= 0 || ending_.ended) return;
  int status = 0;
  pid_t r = waitpid(pid_, &status, wait ? 0 : WNOHANG);
  if (r == pid_) Record(ending_, status);
}

// `done` is tested before any reading, so a condition that already holds returns at once, and once
// more when time runs out.
bool PtyTerminal::WaitFor(const std::function<bool()>& done, int timeout_ms) {
  int64_t end = NowMs() + timeout_ms;
  while (!done()) {
    int64_t left = end - NowMs();
    if (left <= 0) return done();
    // Waits at most 50 ms at a time, so a condition that depends on something other than output,
    // such as a file appearing, is still rechecked. It gives up early when the output is closed
    // and the program has ended.
    if (!Pump(static_cast<int>(std::min<int64_t>(left, 50))) && eof_ && ending_.ended) {
      return done();
    }
  }
  return true;
}

bool PtyTerminal::WaitForText(std::string_view text, int timeout_ms) {
  return WaitFor([&] { return ScreenContains(text); }, timeout_ms);
}

bool PtyTerminal::WaitForEnd(int timeout_ms) {
  // Everything written before the end is read too: the pty stays readable
  // until the last holder of the terminal closes it.
  bool ok = WaitFor([&] { return ending_.ended && eof_; }, timeout_ms);
  // The program has ended but another process still holds the terminal open, so end of file never
  // came. Take what is left until 20 ms pass in silence, and count it as ended.
  if (!ok && ending_.ended) {
    while (Pump(20)) {
    }
    return true;
  }
  return ok;
}

// Every arrival of output restarts the quiet period. The deadline is checked only between pumps,
// so the last one may overrun it by up to quiet_ms.
void PtyTerminal::Settle(int quiet_ms, int timeout_ms) {
  int64_t end = NowMs() + timeout_ms;
  while (NowMs() < end && Pump(quiet_ms)) {
  }
}

// A position libvterm refuses gives a default Cell, which has default colours and no attributes.
Cell PtyTerminal::CellAt(int row, int col) const {
  Cell out;
  VTermScreenCell cell;
  VTermPos pos{row, col};
  if (!vterm_screen_get_cell(screen_, pos, &cell)) return out;
  out.glyph.clear();
  // A cell can hold a base character followed by combining ones; they are joined into one glyph,
  // up to the first zero.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    out.glyph += Utf8(cell.chars[i]);
  }
  if (out.glyph.empty()) out.glyph = " ";
  out.fg = ColourIndex(cell.fg, true);
  out.bg = ColourIndex(cell.bg, false);
  out.bold = cell.attrs.bold;
  out.underline = cell.attrs.underline != 0;
  out.reverse = cell.attrs.reverse;
  out.blink = cell.attrs.blink;
  out.italic = cell.attrs.italic;
  return out;
}

std::string PtyTerminal::RowText(int row) const {
  std::string s;
  for (int col = 0; col < cols_; ++col) {
    VTermScreenCell cell;
    if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell)) break;
    if (cell.chars[0] == 0 && cell.width == 0) continue;  // right half of a wide glyph
    s += CellAt(row, col).glyph;
  }
  return s;
}

std::string PtyTerminal::ScreenText() const {
  std::string s;
  for (int row = 0; row < rows_; ++row) s += RowText(row) + "\n";
  return s;
}

// Rows are joined by '\n', so text that wraps from one row to the next is not found as one piece.
bool PtyTerminal::ScreenContains(std::string_view text) const {
  return ScreenText().find(text) != std::string::npos;
}

// The position comes from libvterm's state layer, which needs vt_ to exist.
int PtyTerminal::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int PtyTerminal::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

// False also for a mode the output never mentioned: 25 reads false until the program sends it,
// although the cursor starts out shown.
bool PtyTerminal::ModeSet(int mode) const {
  auto it = modes_.find(mode);
  return it != modes_.end() && it->second;
}

bool PtyTerminal::ModeEverSet(int mode) const { return ever_set_.count(mode) != 0; }

// A program that sends ?1049h and ?25l and then ends gives {1049, -25}. Modes 7 and 25 count only
// if the output mentioned them.
std::vector<int> PtyTerminal::ModesLeftSet() const {
  // Modes a terminal starts with set: set is how they are given back.
  constexpr int kSetAtStart[] = {7, 25};  // autowrap, cursor shown
  std::vector<int> left;
  for (const auto& [mode, on] : modes_) {
    bool normal =
        std::find(std::begin(kSetAtStart), std::end(kSetAtStart), mode) != std::end(kSetAtStart);
    if (on && !normal && ever_set_.count(mode)) left.push_back(mode);
  }
  for (int mode : kSetAtStart) {
    auto it = modes_.find(mode);
    if (it != modes_.end() && !it->second) left.push_back(-mode);  // left reset
  }
  return left;
}

// The time limit covers the reading: the loop ends when both pipes are closed, which includes
// copies held by the program's own children. If a pipe cannot be made, the result has ended false.
DetachedRun RunDetached(const std::vector<std::string>& argv,
                        const std::map<std::string, std::string>& env, int timeout_ms) {
  DetachedRun run;
  auto it = env.find("TERM");
  std::vector<std::string> child_env =
      ChildEnvironment(it != env.end() ? it->second : "xterm-256color", env);
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return run;
  pid_t pid = fork();
  if (pid == 0) {
    setsid();  // a new session has no controlling terminal: /dev/tty fails
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    // dup2 clears close-on-exec on the copy, so 0, 1 and 2 survive exec while the original pipe
    // ends close by themselves.
    dup2(out[1], 1);
    dup2(err[1], 2);
    Exec(argv, child_env);
  }
  // While the parent held a write end, read could never report end of file and the loop would run
  // to the timeout.
  close(out[1]);
  close(err[1]);
  int64_t end = NowMs() + timeout_ms;
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    int64_t left = end - NowMs();
    if (left <= 0) {
      // What was read so far is kept, and the waitpid below records the SIGKILL as the ending.
      kill(pid, SIGKILL);
      break;
    }
    // Both pipes are watched together: draining one first could leave the program stuck on the
    // other once it is full.
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    if (poll(p, 2, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(p[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? run.out : run.err).append(buf, static_cast<size_t>(n));
      } else {
        (i == 0 ? out_open : err_open) = false;
      }
    }
  }
  close(out[0]);
  close(err[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid) Record(run.ending, status);
  return run;
}

// The report counts from 1: button 0 at column 4, row 2 pressed gives ESC [<0;5;3M, and its
// release ends in m.
std::string SgrMouse(int button, int col, int row, bool press) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" +
         std::to_string(row + 1) + (press ? "M" : "m");
}

}  // namespace e2e
