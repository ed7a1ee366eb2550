#include "platform/posix/terminal/status_replies.h"

#include <algorithm>

namespace vpc {
namespace {

constexpr size_t kAnswerLength = 4;  // ESC [ 0 n

}  // namespace

void StatusReplies::Asked(int64_t now_ms) {
  if (first_asked_ms_ < 0) first_asked_ms_ = now_ms;
  ++due_;
}

bool StatusReplies::Fits(char c) const {
  switch (matched_) {
    case 0:
      return c == '\x1b';
    case 1:
      return c == '[';
    case 2:
      return c == '0' || c == '3';
    default:
      return c == 'n';
  }
}

void StatusReplies::Take(std::string& bytes, int64_t now_ms) {
  bytes.resize(Take(bytes.data(), bytes.size(), now_ms));
}

size_t StatusReplies::Take(char* bytes, size_t size, int64_t now_ms) {
  int answers = 0;
  size_t kept = 0;
  size_t here = 0;  // bytes of the answer under way that are in `bytes`
  for (size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    bytes[kept++] = c;
    if (Fits(c)) {
      ++matched_;
      ++here;
    } else {
      matched_ = c == '\x1b' ? 1 : 0;
      here = matched_;
    }
    if (matched_ == kAnswerLength) {
      ++answers;
      if (here == kAnswerLength) kept -= kAnswerLength;
      matched_ = here = 0;
    }
  }
  if (answers == 0 || due_ == 0) return kept;
  if (answer_ms_ < 0) answer_ms_ = now_ms - first_asked_ms_;
  due_ = std::max(0, due_ - answers);
  return kept;
}

bool StatusReplies::Answers(int64_t now_ms) const {
  return answer_ms_ >= 0 || first_asked_ms_ < 0 || now_ms - first_asked_ms_ < kNoAnswerMs;
}

int64_t StatusReplies::Deadline(int64_t asked_ms) const {
  if (answer_ms_ < 0) return first_asked_ms_ + kNoAnswerMs;  // the first is still due
  return asked_ms + std::clamp(2 * answer_ms_ + kSlackMs, kLeastWaitMs, kMostWaitMs);
}

}  // namespace vpc
