/*
 * Plays the terminal's side of the keyboard protocol on a program's output. Feed gathers one
 * escape sequence at a time in sequence_, which lasts between calls, and hands a finished one to
 * Dispatch; that changes the flag stack or adds to the answers TakeAnswers empties.
 */
#include "tests/support/keyboard_protocol.h"

#include <cstdlib>

namespace tests {
namespace {

constexpr size_t kMostStack = 16;  // kitty keeps a bounded stack too

int Number(const std::string& digits, int otherwise) {
  return digits.empty() ? otherwise : std::atoi(digits.c_str());
}

}  // namespace

void KeyboardProtocol::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\x1b') {
      sequence_.assign(1, c);
      continue;
    }
    if (sequence_.empty()) continue;
    sequence_ += c;
    if (sequence_.size() == 2 && c != '[') {
      sequence_.clear();
    } else if (sequence_.size() > 2 && c >= 0x40 && c <= 0x7E) {
      Dispatch();
      // An overlong sequence is dropped, which bounds the buffer.
      sequence_.clear();
    } else if (sequence_.size() > 32) {
      sequence_.clear();
    }
  }
}

void KeyboardProtocol::Dispatch() {
  if (sequence_.back() != 'u' || sequence_.size() < 4) return;
  const char marker = sequence_[2];
  // Cuts off ESC, '[', the marker and the final 'u': "ESC[>5u" leaves "5".
  const std::string params = sequence_.substr(3, sequence_.size() - 4);
  switch (marker) {
    case '?':
      if (params.empty()) answers_ += "\x1b[?" + std::to_string(Flags()) + "u";
      break;
    case '>':
      // A full stack loses its oldest entry.
      if (stack_.size() == kMostStack) stack_.erase(stack_.begin());
      stack_.push_back(Number(params, 0));
      ++pushes_;
      break;
    case '<':
      // Without a number one entry goes; a count beyond the depth just empties the stack.
      for (int n = Number(params, 1); n > 0 && !stack_.empty(); --n) stack_.pop_back();
      ++pops_;
      break;
    case '=': {
      const int flags = Number(params.substr(0, params.find(';')), 0);
      if (stack_.empty()) stack_.push_back(0);
      stack_.back() = flags;
      break;
    }
    default:
      break;
  }
}

std::string KeyboardProtocol::TakeAnswers() {
  std::string a;
  a.swap(answers_);
  return a;
}

}  // namespace tests
