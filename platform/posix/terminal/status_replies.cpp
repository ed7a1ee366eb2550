/*
 * Counts the requests still unanswered and times the first answer, which then scales every later
 * wait; until it comes, fixed bounds apply.
 */
#include "platform/posix/terminal/status_replies.h"

#include <algorithm>

namespace vpc {
void StatusReplies::Asked(int64_t now_ms) {
  if (first_asked_ms_ < 0) first_asked_ms_ = now_ms;
  last_asked_ms_ = now_ms;
  ++due_;
}

void StatusReplies::Answered(Answer answer, int64_t now_ms) {
  // Leaves due_ alone: only the other answer settles a request.
  if (answer == Answer::kKeyboardFlags) {
    keyboard_protocol_ = true;
    return;
  }
  if (due_ == 0) return;  // more than were asked
  if (answer_ms_ < 0) answer_ms_ = now_ms - first_asked_ms_;
  --due_;
}

int64_t StatusReplies::RestWaitMs() const { return answer_ms_ < 0 ? kLeastWaitMs : LearntWaitMs(); }

int64_t StatusReplies::LearntWaitMs() const {
  // A first answer after 40 ms gives 180, raised to 500; after 400 ms, 900; after 2000 ms, 4100,
  // cut to 3000.
  return std::clamp(2 * answer_ms_ + kSlackMs, kLeastWaitMs, kMostWaitMs);
}

bool StatusReplies::Answers(int64_t now_ms) const {
  return answer_ms_ >= 0 || first_asked_ms_ < 0 || now_ms - first_asked_ms_ < kNoAnswerMs;
}

int64_t StatusReplies::Deadline(int64_t asked_ms) const {
  // asked_ms is ignored here, so asking again does not prolong the wait.
  if (answer_ms_ < 0) return first_asked_ms_ + kNoAnswerMs;  // the first is still due
  return asked_ms + LearntWaitMs();
}

}  // namespace vpc
