// Helpers for the input tests: feed bytes to a TerminalInput and collect the
// keystrokes its keyboard BIOS hands out.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/keyboard_bios.h"
#include "platform/posix/terminal/input_trace.h"
#include "tests/posix/joined_input.h"
#include "tests/support/temp_dir.h"

namespace vpc {

inline bool operator==(KeyStroke a, KeyStroke b) { return a.scan == b.scan && a.ch == b.ch; }
inline void PrintTo(KeyStroke k, std::ostream* os) {
  static const char kHex[] = "0123456789ABCDEF";
  *os << "(" << kHex[k.scan >> 4] << kHex[k.scan & 15] << "," << kHex[k.ch >> 4] << kHex[k.ch & 15]
      << ")";
}

}  // namespace vpc

namespace input_test {

inline void Feed(input_test::JoinedInput& in, std::string_view bytes, int64_t now_ms) {
  in.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now_ms);
}

// Everything in the keyboard buffer, read through int 16h function 00h,
// with what is held decoded as room is made.
inline std::vector<vpc::KeyStroke> Drain(input_test::JoinedInput& in) {
  std::vector<vpc::KeyStroke> keys;
  for (;;) {
    in.Continue();
    pc::Registers peek;
    peek.ax = 0x0100;
    in.Keyboard().Interrupt16(peek);
    if (peek.zero) return keys;
    pc::Registers read;
    read.ax = 0x0000;
    in.Keyboard().Interrupt16(read);
    keys.push_back({read.Ah(), read.Al()});
  }
}

// Lets whatever waits (a lone Esc) settle at its deadline.
inline void Settle(input_test::JoinedInput& in) {
  if (in.Deadline() >= 0) in.Expire(in.Deadline());
}

// The keystrokes of bytes that arrive in one read, then a pause.
inline std::vector<vpc::KeyStroke> Decode(std::string_view bytes) {
  input_test::JoinedInput in;
  Feed(in, bytes, 0);
  Settle(in);
  return Drain(in);
}

// A trace's event lines (what the input became): every line but the
// comments, reads and expiries.
inline std::vector<std::string> TraceEvents(const std::string& trace) {
  std::vector<std::string> events;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != '#' && line[0] != '@') events.push_back(line);
  }
  return events;
}

// The bytes of a quoted read, as the trace writes them; false when broken.
inline bool Unquote(std::string_view q, std::string& bytes) {
  bytes.clear();
  if (q.size() < 2 || q.front() != '"' || q.back() != '"') return false;
  for (size_t i = 1; i + 1 < q.size(); ++i) {
    if (q[i] != '\\') {
      bytes += q[i];
    } else if (i + 2 < q.size() && (q[i + 1] == '"' || q[i + 1] == '\\')) {
      bytes += q[++i];
    } else if (i + 4 < q.size()) {
      bytes += static_cast<char>(std::strtol(std::string(q.substr(i + 1, 3)).c_str(), nullptr, 8));
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

// Feeds a trace's reads and expiries, at their times, to a fresh terminal
// input, taking the keys as a program would. What that input traced (into
// `scratch`, a file path) is returned; empty when the trace is broken.
inline std::string Replay(const std::string& trace, const std::string& scratch) {
  JoinedInput in;
  vpc::InputTrace replay;
  std::string why;
  if (!replay.Open(scratch, "replay", why)) return "";
  in.SetTrace(&replay);
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '@') continue;
    size_t space = line.find(' ');
    if (space == std::string::npos) return "";
    int64_t at = std::strtoll(line.c_str() + 1, nullptr, 10);
    std::string_view what = std::string_view(line).substr(space + 1);
    std::string bytes;
    if (what == "expire") {
      in.Expire(at);
    } else if (what.rfind("read ", 0) == 0 && Unquote(what.substr(5), bytes)) {
      Feed(in, bytes, at);
    } else {
      return "";
    }
    Drain(in);
  }
  return tests::ReadFile(scratch);
}

}  // namespace input_test
