// A record of what the terminal sent and what the decoder made of it
// (VPC_TRACE=FILE), for a user to send with a report of a terminal that
// misbehaves. Only the terminal's input goes in, never what is sent to the
// printer. One line per read and per decoded event, written at once, so that
// a run ended by a signal keeps everything up to it:
//
//   # p2200menu input trace, TERM=xterm-256color
//   @0 read "\033[A"                  bytes as a C string (octal escapes)
//   key Up                             the key, with its modifiers
//   @35 read "\033"
//   @55 expire                         a lone Esc's wait ran out
//   key Esc
//   @90 read "\033[<35;41;13M"
//   mouse motion 40,12                 0-based cell
//   @95 read "\033[?62;22c"
//   answer attributes                  an answer to the session's request
//   @99 read "\033[99;5u"
//   signal 2                           a key report standing for a signal
//
// Times are milliseconds from the first read. A file replays through the
// terminal input to the same event lines (tests/posix/recorded_keys_test).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/machine/key_event.h"
#include "platform/posix/terminal/key_decoder.h"

namespace vpc {

class InputTrace {
 public:
  InputTrace() = default;
  ~InputTrace();
  InputTrace(const InputTrace&) = delete;
  InputTrace& operator=(const InputTrace&) = delete;

  // Creates or empties the file, made readable by its owner alone, and
  // writes `header` as a comment line. Refuses a symbolic link, anything but
  // a regular file, and a file of another user's; a file it made and could
  // not write the header to is removed. False, with the reason in plain
  // words, when it cannot.
  bool Open(const std::string& path, const std::string& header, std::string& why);
  bool IsOpen() const { return fd_ >= 0; }
  // Why the trace stopped early (a write failed); empty while all is well.
  const std::string& Failure() const { return failure_; }

  void Read(const uint8_t* data, size_t size, int64_t now_ms);
  void Expire(int64_t now_ms);
  void Key(const KeyEvent& key);
  void Mouse(const MouseEvent& mouse);
  void Answered(Answer answer);
  void SignalKey(int sig);

 private:
  // A line is put together in a small buffer, written out whenever it
  // fills, and ended by End: nothing is allocated per event.
  void Put(const char* text);
  void PutChar(char c);
  void PutNumber(int64_t n);
  void PutHex(uint8_t b);  // two digits
  void PutTime(int64_t now_ms);
  void PutKeyName(const KeyEvent& key);
  void End();
  void Flush();

  int fd_ = -1;
  bool started_ = false;
  int64_t start_ms_ = 0;
  std::string failure_;
  char line_[256];
  size_t length_ = 0;
};

}  // namespace vpc
