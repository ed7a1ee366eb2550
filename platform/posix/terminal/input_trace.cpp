#include "platform/posix/terminal/input_trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace vpc {
namespace {

constexpr const char* kKeyNames[] = {"",     "Enter",  "Esc",  "Backspace", "Tab",  "Up",   "Down",
                                     "Left", "Right",  "Home", "End",       "PgUp", "PgDn", "Ins",
                                     "Del",  "Center", "F1",   "F2",        "F3",   "F4",   "F5",
                                     "F6",   "F7",     "F8",   "F9",        "F10",  "F11",  "F12"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::kF12) + 1);

constexpr const char* kMouseKinds[] = {"motion", "press", "release", "wheel-up", "wheel-down"};
constexpr const char* kButtons[] = {"left", "right", "middle"};
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

InputTrace::~InputTrace() {
  if (fd_ >= 0) close(fd_);
}

namespace {

// Never through a link, never a terminal taken as ours, never blocked on a
// FIFO without a reader: a trace holds what the user typed. No O_TRUNC: a
// file of another user's is refused before anything of it is lost.
constexpr int kTraceFlags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;

// The file made anew (`made`), or the one there opened as it is.
int OpenTraceFile(const std::string& path, bool& made) {
  for (;;) {
    int fd = open(path.c_str(), kTraceFlags | O_CREAT | O_EXCL, 0600);
    made = fd >= 0;
    if (fd >= 0 || errno != EEXIST) return fd;
    fd = open(path.c_str(), kTraceFlags);
    if (fd >= 0 || errno != ENOENT) return fd;  // else removed since: made again
  }
}

// Whether `path` still names the file `opened` describes.
bool StillNames(const std::string& path, const struct stat& opened) {
  struct stat named;
  return lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

}  // namespace

bool InputTrace::Open(const std::string& path, const std::string& header, std::string& why) {
  bool made = false;
  int fd = OpenTraceFile(path, made);
  if (fd < 0) {
    why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "it is not a regular file";
  } else if (st.st_uid != geteuid()) {
    why = "the file belongs to another user";
  } else if (fchmod(fd, 0600) != 0 || ftruncate(fd, 0) != 0) {
    why = std::strerror(errno);
  } else {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    Put("# ");
    Put(header.c_str());
    End();
    if (fd_ >= 0) return true;
    why = failure_;  // and the descriptor closed
    // A file this run made and could not write (a full disk) is not left.
    if (made && StillNames(path, st)) unlink(path.c_str());
    return false;
  }
  close(fd);
  return false;
}

void InputTrace::PutTime(int64_t now_ms) {
  if (!started_) {
    started_ = true;
    start_ms_ = now_ms;
  }
  PutChar('@');
  PutNumber(now_ms - start_ms_);
}

void InputTrace::Read(const uint8_t* data, size_t size, int64_t now_ms) {
  PutTime(now_ms);
  // As a C string with three-digit octal escapes: unlike \x, a digit after
  // one cannot run into it, so the text pastes into a C++ test as it is.
  Put(" read \"");
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (b == '"' || b == '\\') PutChar('\\');
    if (b >= 0x20 && b < 0x7F) {
      PutChar(static_cast<char>(b));
    } else {
      PutChar('\\');
      for (int shift = 6; shift >= 0; shift -= 3)
        PutChar(static_cast<char>('0' + ((b >> shift) & 7)));
    }
  }
  PutChar('"');
  End();
}

void InputTrace::Expire(int64_t now_ms) {
  PutTime(now_ms);
  Put(" expire");
  End();
}

void InputTrace::Key(const KeyEvent& key) {
  Put("key ");
  PutKeyName(key);
  End();
}

void InputTrace::Mouse(const MouseEvent& m) {
  Put("mouse ");
  Put(kMouseKinds[static_cast<int>(m.kind)]);
  if (m.kind == MouseEvent::Kind::kPress || m.kind == MouseEvent::Kind::kRelease) {
    PutChar(' ');
    Put(m.button >= 0 && m.button <= 2 ? kButtons[m.button] : "any");
  }
  PutChar(' ');
  PutNumber(m.col);
  PutChar(',');
  PutNumber(m.row);
  End();
}

void InputTrace::Answered(Answer answer) {
  Put(answer == Answer::kAttributes ? "answer attributes" : "answer keyboard");
  End();
}

void InputTrace::SignalKey(int sig) {
  Put("signal ");
  PutNumber(sig);
  End();
}

void InputTrace::PutKeyName(const KeyEvent& key) {
  if (key.mods & kModCtrl) Put("Ctrl+");
  if (key.mods & kModAlt) Put("Alt+");
  if (key.mods & kModShift) Put("Shift+");
  const auto index = static_cast<size_t>(key.key);
  if (key.key != Key::kChar) {
    if (index < std::size(kKeyNames)) {
      Put(kKeyNames[index]);
    } else {
      Put("key");
      PutNumber(static_cast<int64_t>(index));
    }
  } else if (key.ch == ' ') {
    Put("Space");
  } else if (key.ch > ' ' && key.ch < 0x7F) {
    PutChar(static_cast<char>(key.ch));
  } else {
    Put("U+");
    const auto code = static_cast<uint32_t>(key.ch);
    if (code > 0xFFFF) PutHex(static_cast<uint8_t>(code >> 16));
    PutHex(static_cast<uint8_t>(code >> 8));
    PutHex(static_cast<uint8_t>(code));
  }
}

void InputTrace::Put(const char* text) {
  while (*text != '\0') PutChar(*text++);
}

void InputTrace::PutChar(char c) {
  if (length_ == sizeof line_) Flush();
  line_[length_++] = c;
}

void InputTrace::PutNumber(int64_t n) {
  if (n < 0) {
    PutChar('-');
    n = -n;
  }
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && count < 20);
  while (count > 0) PutChar(digits[--count]);
}

void InputTrace::PutHex(uint8_t b) {
  PutChar(kHexDigits[b >> 4]);
  PutChar(kHexDigits[b & 15]);
}

// Each line is written as it ends: a run that a signal ends keeps every
// line before it.
void InputTrace::End() {
  PutChar('\n');
  Flush();
}

// A write that fails ends the trace, which says why at the end of the run.
void InputTrace::Flush() {
  size_t done = 0;
  while (fd_ >= 0 && done < length_) {
    ssize_t n = write(fd_, line_ + done, length_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure_ = n < 0 ? std::strerror(errno) : "nothing was written";
      close(fd_);
      fd_ = -1;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  length_ = 0;
}

}  // namespace vpc
