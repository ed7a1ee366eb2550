#include "platform/posix/terminal/status_replies.h"

#include <algorithm>

namespace vpc {
namespace {

constexpr char kAttributesFinal = 'c';
constexpr char kKeyboardFinal = 'u';

}  // namespace

void StatusReplies::Asked(int64_t now_ms) {
  if (first_asked_ms_ < 0) first_asked_ms_ = now_ms;
  last_asked_ms_ = now_ms;
  ++due_;
}

void StatusReplies::Take(std::string& bytes, int64_t now_ms) {
  bytes.resize(Take(bytes.data(), bytes.size(), now_ms));
}

size_t StatusReplies::Take(char* bytes, size_t size, int64_t now_ms) {
  int answers = 0;
  size_t kept = 0;
  // Bytes of the answer under way, when it began in this read; an answer
  // begun in an earlier one goes on to the decoder as its start did.
  bool began_here = false;
  size_t here = 0;
  for (size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    bytes[kept++] = c;
    ++here;
    Part next = Part::kNone;
    bool finished = false;
    switch (part_) {
      case Part::kNone:
        break;
      case Part::kEscape:
        if (c == '[') next = Part::kBracket;
        break;
      case Part::kBracket:
        if (c == '?') next = Part::kMark;
        break;
      case Part::kMark:
      case Part::kParams:
        if ((c >= '0' && c <= '9') || c == ';') {
          if (++params_ <= kMostParamBytes) next = Part::kParams;
        } else if (c == kAttributesFinal) {
          finished = true;
          ++answers;
        } else if (c == kKeyboardFinal && part_ == Part::kParams) {
          finished = true;
          keyboard_protocol_ = true;
        }
        break;
    }
    if (finished) {
      if (began_here) kept -= here;
      part_ = Part::kNone;
      began_here = false;
      continue;
    }
    if (next == Part::kNone && c == '\x1b') {
      next = Part::kEscape;
      began_here = true;
      here = 1;
    }
    if (next == Part::kNone || next == Part::kEscape) params_ = 0;
    part_ = next;
  }
  if (answers == 0 || due_ == 0) return kept;
  if (answer_ms_ < 0) answer_ms_ = now_ms - first_asked_ms_;
  due_ = std::max(0, due_ - answers);
  return kept;
}

int64_t StatusReplies::RestWaitMs() const { return answer_ms_ < 0 ? kLeastWaitMs : LearntWaitMs(); }

int64_t StatusReplies::LearntWaitMs() const {
  return std::clamp(2 * answer_ms_ + kSlackMs, kLeastWaitMs, kMostWaitMs);
}

bool StatusReplies::Answers(int64_t now_ms) const {
  return answer_ms_ >= 0 || first_asked_ms_ < 0 || now_ms - first_asked_ms_ < kNoAnswerMs;
}

int64_t StatusReplies::Deadline(int64_t asked_ms) const {
  if (answer_ms_ < 0) return first_asked_ms_ + kNoAnswerMs;  // the first is still due
  return asked_ms + LearntWaitMs();
}

}  // namespace vpc
