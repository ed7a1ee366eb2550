/*
 * Writes a text log of terminal input: the raw bytes read, the expiries, and the key and mouse
 * events with what became of them. Open must succeed first; without an open descriptor every
 * record is dropped. Each recording method builds one line and hands it to Line, which alone
 * writes to the file and closes it when a write fails. Read and Expire carry a time, counted from
 * whichever of them came first.
 */
#include "platform/posix/machine/input_trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace vpc {
namespace {

// Indexed by the numeric value of Key, so the order must follow the enum. The assertion below
// catches a missing or extra name, but not two that are swapped.
constexpr const char* kKeyNames[] = {"",     "Enter",  "Esc",  "Backspace", "Tab",  "Up",   "Down",
                                     "Left", "Right",  "Home", "End",       "PgUp", "PgDn", "Ins",
                                     "Del",  "Center", "F1",   "F2",        "F3",   "F4",   "F5",
                                     "F6",   "F7",     "F8",   "F9",        "F10",  "F11",  "F12"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::kF12) + 1);

// Indexed by the numeric value of MouseEvent::Kind without a range test, so a kind added there
// needs its name at the same position here.
constexpr const char* kMouseKinds[] = {"motion", "press", "release", "wheel-up", "wheel-down"};
constexpr const char* kButtons[] = {"left", "right", "middle"};

std::string Hex2(uint8_t b) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", b);
  return text;
}

}  // namespace

InputTrace::~InputTrace() {
  if (fd_ >= 0) close(fd_);
}

bool InputTrace::Open(const std::string& path, const std::string& header, std::string& why) {
  // Never through a link, never a terminal taken as ours, never blocked on
  // a FIFO without a reader: a trace holds what the user typed.
  int fd =
      open(path.c_str(),
           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
  if (fd < 0) {
    why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return false;
  }
  // The check is made on the open descriptor, not the path, so it concerns the very file that will
  // be written.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "it is not a regular file";
    close(fd);
    return false;
  }
  // Non-blocking mode was needed only for the open; later writes may wait.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  // The header is also the first test of writing: Line closes the descriptor on failure, which the
  // next check detects.
  Line("# " + header);
  if (fd_ < 0) {
    why = failure_;
    return false;
  }
  return true;
}

// The first timed record sets the zero point, so it prints as @0; one 250 ms later prints as @250.
void InputTrace::Stamp(int64_t now_ms) {
  if (!started_) {
    started_ = true;
    start_ms_ = now_ms;
  }
}

void InputTrace::Read(const uint8_t* data, size_t size, int64_t now_ms) {
  Stamp(now_ms);
  Line("@" + std::to_string(now_ms - start_ms_) + " read " + Quoted(data, size));
}

void InputTrace::Expire(int64_t now_ms) {
  Stamp(now_ms);
  Line("@" + std::to_string(now_ms - start_ms_) + " expire");
}

// The stroke is read only for kStroke: scan 0x3B with character 0 on F1 gives "key F1 -> 3B 00".
void InputTrace::Key(const KeyEvent& key, Outcome outcome, KeyStroke stroke) {
  std::string line = "key " + KeyName(key) + " -> ";
  switch (outcome) {
    case Outcome::kStroke:
      line += Hex2(stroke.scan) + " " + Hex2(stroke.ch);
      break;
    case Outcome::kNone:
      line += "none";
      break;
    case Outcome::kBreak:
      line += "break";
      break;
  }
  Line(std::move(line));
}

void InputTrace::Mouse(const MouseEvent& m) {
  std::string line = std::string("mouse ") + kMouseKinds[static_cast<int>(m.kind)];
  // Motion and wheel lines name no button. A press of button 0 at column 3, row 7 gives "mouse
  // press left 3,7"; a number outside 0 to 2 prints as "any".
  if (m.kind == MouseEvent::Kind::kPress || m.kind == MouseEvent::Kind::kRelease) {
    line += " ";
    line += m.button >= 0 && m.button <= 2 ? kButtons[m.button] : "any";
  }
  line += " " + std::to_string(m.col) + "," + std::to_string(m.row);
  Line(std::move(line));
}

std::string InputTrace::Quoted(const uint8_t* data, size_t size) {
  // Octal escapes, three digits each: unlike \x, a digit after one cannot
  // run into it, so the text pastes into a C++ test as it is.
  std::string q = "\"";
  // The bytes 1B 5B 41 become "\033[A" within the quotes.
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = data[i];
    if (b == '"' || b == '\\') {
      q += '\\';
      q += static_cast<char>(b);
    } else if (b >= 0x20 && b < 0x7F) {
      q += static_cast<char>(b);
    } else {
      // Room for the backslash, three digits and the terminator; the largest byte, FF, gives \377.
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\%03o", b);
      q += esc;
    }
  }
  return q + "\"";
}

std::string InputTrace::KeyName(const KeyEvent& key) {
  std::string name;
  if (key.mods & kModCtrl) name += "Ctrl+";
  if (key.mods & kModAlt) name += "Alt+";
  if (key.mods & kModShift) name += "Shift+";
  const auto index = static_cast<size_t>(key.key);
  if (key.key != Key::kChar) {
    // A value past the table prints as its number instead of reading beyond the end.
    name += index < std::size(kKeyNames) ? kKeyNames[index] : "key" + std::to_string(index);
  } else if (key.ch == ' ') {
    name += "Space";
  } else if (key.ch > ' ' && key.ch < 0x7F) {
    name += static_cast<char>(key.ch);
  } else {
    // At least four hex digits, so E9 prints as U+00E9; twelve bytes hold even eight digits with
    // the prefix and terminator.
    char code[12];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(key.ch));
    name += code;
  }
  return name;
}

// Written at once: a run that a signal ends keeps every line before it. A
// write that fails ends the trace, and says why at the end of the run.
void InputTrace::Line(std::string line) {
  if (fd_ < 0) return;
  line += '\n';
  size_t done = 0;
  // A write may take only part of the line, so the loop goes on from the first byte not yet taken.
  while (done < line.size()) {
    ssize_t n = write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying it could loop for ever. The reason is kept in
    // failure_ because the closed descriptor makes later calls return at once.
    if (n <= 0) {
      failure_ = n < 0 ? std::strerror(errno) : "nothing was written";
      close(fd_);
      fd_ = -1;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace vpc
