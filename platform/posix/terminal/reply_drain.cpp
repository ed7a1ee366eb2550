#include "platform/posix/terminal/reply_drain.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/posix/process/monotonic_clock.h"
#include "platform/posix/terminal/escapes.h"
#include "platform/posix/terminal/key_decoder.h"
#include "platform/posix/terminal/write_all.h"

namespace vpc {
namespace {

// A terminal that does not answer: what is on its way at the end is
// dropped once the input has been quiet a moment, within a short bound.
constexpr int64_t kQuietMs = 50;
constexpr int64_t kMostQuietWaitMs = 150;
// After a Ctrl-C in the wait at the end: how much longer an answer may take
// (the run still ends within 100 ms of the press).
constexpr int64_t kBreakGraceMs = 60;

// Where a death's drain reads: a decoder of its own that counts the answers
// and drops the rest. Nothing in it allocates.
class AnswersOnly : private DecoderSink, public EndInput {
 public:
  explicit AnswersOnly(StatusReplies& replies) : replies_(replies) {}
  void Read(const char* bytes, size_t size, int64_t now_ms) override {
    now_ = now_ms;
    decoder_.Feed(reinterpret_cast<const uint8_t*>(bytes), size, now_ms);
    // An answer split after its ESC is no Esc; one these bytes finish was
    // still due for them.
    decoder_.SetAnswerDue(replies_.DueUntil(), replies_.RestWaitMs());
  }
  std::string Unread() override { return {}; }

 private:
  void OnKey(const KeyEvent&) override {}
  void OnMouse(const MouseEvent&) override {}
  void OnAnswer(Answer answer) override { replies_.Answered(answer, now_); }

  StatusReplies& replies_;
  int64_t now_ = 0;
  KeyDecoder decoder_{*this};
};

}  // namespace

bool DropInputUntilAnswered(int in_fd, int out_fd, std::string_view off, StatusReplies& replies,
                            int (*pending_breaks)(), int64_t deadline_ms, EndInput* input) {
  const int64_t start = MonotonicMs();
  AnswersOnly answers_only(replies);
  EndInput& reader = input ? *input : answers_only;
  const bool answers = replies.Answers(start);
  WriteWithin(out_fd, off.data(), off.size(), deadline_ms);
  if (answers &&
      WriteWithin(out_fd, ansi::kStatusRequest.data(), ansi::kStatusRequest.size(), deadline_ms)) {
    replies.Asked(start);
  }
  // Ctrl-C is let in only while the wait sleeps, so that a press between
  // the look at the count and the sleep still ends the sleep.
  sigset_t sleeping_mask;
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  if (pending_breaks) sigprocmask(SIG_BLOCK, &interrupt, &sleeping_mask);
  const auto breaks = [&] { return pending_breaks ? pending_breaks() : 0; };
  bool interrupted = false;
  int64_t grace_until = 0;
  for (;;) {
    int64_t now = MonotonicMs();
    if (!interrupted && breaks() > 0) {
      // Ctrl-C ends the run now, but an answer already on its way still
      // has a moment to arrive: a fast terminal's is not left for the shell.
      interrupted = true;
      grace_until = now + kBreakGraceMs;
    }
    int64_t until =
        answers ? replies.Deadline(start) : std::min(start + kMostQuietWaitMs, now + kQuietMs);
    if (interrupted) until = std::min(until, grace_until);
    if (deadline_ms >= 0) until = std::min(until, deadline_ms);
    if ((answers && replies.Due() == 0) || now >= until) break;
    pollfd fd{in_fd, POLLIN, 0};
    const int64_t wait_ms = until - now;
    const timespec wait{static_cast<time_t>(wait_ms / 1000),
                        static_cast<long>(wait_ms % 1000) * 1000000};
    int n = pending_breaks ? ppoll(&fd, 1, &wait, &sleeping_mask)
                           : poll(&fd, 1, static_cast<int>(wait_ms));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char buf[512];
    ssize_t got = read(in_fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0 && !(fd.revents & (POLLHUP | POLLERR))) continue;  // gone before the read
    if (got <= 0) break;
    reader.Read(buf, static_cast<size_t>(got), MonotonicMs());
  }
  if (pending_breaks) sigprocmask(SIG_SETMASK, &sleeping_mask, nullptr);
  tcflush(in_fd, TCIFLUSH);
  return !interrupted && breaks() == 0;
}

}  // namespace vpc
