// The terminal's answers to the requests the session sends: the primary
// device attributes request (CSI c, ansi::kStatusRequest), which every
// terminal answers with ESC [ ? ... c, and the keyboard protocol query
// (CSI ? u, ansi::kKeyboardQuery), which a terminal that speaks the
// progressive keyboard protocol answers with ESC [ ? FLAGS u before its
// attributes. The input decoder finds them in what the terminal sends
// (they are not the program's); here they are counted and timed, so that
// the end of a run can wait for the last one as long as this terminal
// needs, and not at all for a terminal that does not answer.
#pragma once

#include <cstdint>

#include "platform/posix/terminal/key_decoder.h"

namespace vpc {

class StatusReplies {
 public:
  // A terminal that has let the first request go unanswered this long does
  // not answer: it is asked nothing more.
  static constexpr int64_t kNoAnswerMs = 3000;
  // An answer is waited for up to twice as long as the first one took and
  // a little more, never longer than the most; and never less than the
  // least, so that a fast terminal's hiccup is not left for the shell (a
  // terminal that answers ends the wait at once).
  static constexpr int64_t kLeastWaitMs = 500;
  static constexpr int64_t kMostWaitMs = 3000;
  static constexpr int64_t kSlackMs = 100;

  // A request went out at now_ms.
  void Asked(int64_t now_ms);
  // The decoder found an answer, read at now_ms.
  void Answered(Answer answer, int64_t now_ms);
  // Requests not answered yet.
  int Due() const { return due_; }
  // Whether a request sent at now_ms is to be expected to be answered.
  bool Answers(int64_t now_ms) const;
  // Until when to wait for what is due, the last request sent at asked_ms.
  int64_t Deadline(int64_t asked_ms) const;
  // Until when an answer may still come to the requests sent so far; -1
  // when none is due.
  int64_t DueUntil() const { return due_ > 0 ? Deadline(last_asked_ms_) : -1; }
  // How long the rest of an answer that has begun may take (a slow link
  // splits one anywhere): as long as an answer is waited for once one has
  // come, kLeastWaitMs before.
  int64_t RestWaitMs() const;
  // The terminal has answered the keyboard protocol query.
  bool SpeaksKeyboardProtocol() const { return keyboard_protocol_; }

 private:
  int64_t LearntWaitMs() const;  // once the first answer has come

  int due_ = 0;
  int64_t first_asked_ms_ = -1;
  int64_t last_asked_ms_ = -1;
  int64_t answer_ms_ = -1;  // how long the first answer took; -1 until it came
  bool keyboard_protocol_ = false;
};

}  // namespace vpc
