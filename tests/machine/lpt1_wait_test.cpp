// The rules of LPT1's waits on a clock of the test's own: each host's one
// wait stands in as a call that lets the time it is given pass. Built into
// the POSIX tests and into the Windows tests run under wine.
#include "platform/machine/lpt1_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vpc {
namespace {

// The machine's side of the waits, and a clock that moves only when a wait
// lets time pass.
class Machine : public Breaks, public Stalls {
 public:
  bool Broken() override { return broken; }
  void Watching(bool on) override {
    watching = on;
    if (on) ++watched;
  }
  void Stalled(Holding what) override {
    told.push_back(what == Holding::kBytes ? "bytes" : "connect");
  }
  void Moving() override { told.push_back("moving"); }

  int64_t now = 5000;
  bool broken = false;
  bool watching = false;
  int watched = 0;
  std::vector<std::string> told;
};

// The host's one wait: nothing comes, the time it is given passes; the
// times asked for are kept. `ready_after` waits in, the thing is ready; a
// break comes when `break_at` is reached.
struct Host {
  explicit Host(Machine& m) : machine(m) {}
  Lpt1Wait::Once Once() {
    return [this](int64_t ms) {
      asked.push_back(ms);
      EXPECT_EQ(machine.watching, watched);
      if (static_cast<int>(asked.size()) == ready_after) return Woke::kReady;
      if (ms < 0) {
        // Waits for ever: only a break can end it.
        EXPECT_GE(break_at, 0) << "a wait for ever with nothing to end it";
        machine.now = std::max(machine.now, break_at);
      } else {
        machine.now += ms;
      }
      if (break_at >= 0 && machine.now >= break_at) machine.broken = true;
      return Woke::kAgain;
    };
  }
  Machine& machine;
  std::vector<int64_t> asked;
  int ready_after = -1;
  int64_t break_at = -1;
  bool watched = true;  // the machine is told of the wait
};

Lpt1Wait MakeWait(int timeout_s, Machine& m) {
  return Lpt1Wait(
      timeout_s, [&m] { return m.now; }, &m, &m);
}

// Nothing taken: told held at one second, not ready at the timeout, in the
// timeout's words.
TEST(Lpt1Wait, APrinterThatTakesNothingIsToldHeldThenTimesOut) {
  Machine m;
  Host host(m);
  Lpt1Wait wait = MakeWait(3, m);
  const int64_t start = m.now;
  EXPECT_EQ(wait.Wait({.what = Holding::kConnect}, host.Once()), WaitResult::kTimedOut);
  EXPECT_EQ(m.now - start, 3000);
  EXPECT_TRUE(wait.TimedOut());
  EXPECT_EQ(host.asked, (std::vector<int64_t>{kStallNoticeMs, 2000}));
  EXPECT_EQ(m.told, std::vector<std::string>{"connect"});
  EXPECT_EQ(wait.TimeoutReason(), "not ready: nothing accepted for 3 s");
  EXPECT_EQ(wait.TimeoutFault().dos_error, 152);
  EXPECT_EQ(wait.TimeoutFault().reason, wait.TimeoutReason());
  EXPECT_FALSE(m.watching);
  EXPECT_EQ(m.watched, 1);
}

// Bytes taken start the time again and end the held notice; the deadline
// counts from the last progress, across waits.
TEST(Lpt1Wait, ProgressStartsTheTimeAgain) {
  Machine m;
  Host host(m);
  Lpt1Wait wait = MakeWait(2, m);
  host.ready_after = 2;  // taken after the stall notice
  EXPECT_EQ(wait.Wait({}, host.Once()), WaitResult::kReady);
  EXPECT_EQ(m.told, std::vector<std::string>{"bytes"});
  m.now += 500;
  wait.Progress();
  EXPECT_EQ(m.told, (std::vector<std::string>{"bytes", "moving"}));
  const int64_t progress = m.now;
  m.now += 300;  // working between waits
  Host next(m);
  EXPECT_EQ(wait.Wait({}, next.Once()), WaitResult::kTimedOut);
  EXPECT_EQ(m.now - progress, 2000);
  EXPECT_EQ(next.asked, (std::vector<int64_t>{700, 1000}));
  EXPECT_EQ(m.told, (std::vector<std::string>{"bytes", "moving", "bytes"}));
}

// A wait with a limit of its own: the time without progress does not count,
// no stall is told, and the limit is no timeout of the printer's.
TEST(Lpt1Wait, ALimitOfItsOwnIsNoPrinterTimeout) {
  Machine m;
  Host host(m);
  Lpt1Wait wait = MakeWait(1, m);
  EXPECT_EQ(wait.Wait({.limit_ms = 10000, .progress = false}, host.Once()), WaitResult::kTimedOut);
  EXPECT_EQ(host.asked, std::vector<int64_t>{10000});
  EXPECT_FALSE(wait.TimedOut());
  EXPECT_TRUE(m.told.empty());
}

// A pause lasts its time and is done then, unless the printer's time is up.
TEST(Lpt1Wait, APauseIsDoneAtItsLimit) {
  Machine m;
  Host host(m);
  Lpt1Wait wait = MakeWait(1, m);
  EXPECT_EQ(wait.Wait({.limit_ms = 20, .pause = true}, host.Once()), WaitResult::kReady);
  EXPECT_EQ(host.asked, std::vector<int64_t>{20});
  m.now += 2000;
  EXPECT_EQ(wait.Wait({.limit_ms = 20, .pause = true}, host.Once()), WaitResult::kTimedOut);
  EXPECT_TRUE(wait.TimedOut());
}

// No timeout: a wait lasts until a break, which ends it at once; one there
// already ends it before the host waits at all.
TEST(Lpt1Wait, ZeroWaitsForEverAndABreakEndsAWait) {
  Machine m;
  Host host(m);
  host.break_at = m.now + 60000;
  Lpt1Wait wait = MakeWait(0, m);
  EXPECT_EQ(wait.Wait({}, host.Once()), WaitResult::kBroken);
  EXPECT_EQ(host.asked, (std::vector<int64_t>{kStallNoticeMs, -1}));
  EXPECT_FALSE(wait.TimedOut());
  EXPECT_FALSE(m.watching);
  Host again(m);
  EXPECT_EQ(wait.Wait({}, again.Once()), WaitResult::kBroken);
  EXPECT_TRUE(again.asked.empty());
}

// Without anyone to tell, no wait is cut for a stall notice.
TEST(Lpt1Wait, WithoutAListenerNothingIsTold) {
  Machine m;
  Host host(m);
  host.watched = false;
  Lpt1Wait wait(2, [&m] { return m.now; });
  EXPECT_EQ(wait.Wait({}, host.Once()), WaitResult::kTimedOut);
  EXPECT_EQ(host.asked, std::vector<int64_t>{2000});
  EXPECT_FALSE(wait.Broken());
}

// What is waited for is asked first and after each wake; a wake alone is
// not the end, and a failure to ask is the wait's.
TEST(Lpt1Wait, WhatIsDoneIsAskedFirstAndAfterEachWake) {
  Machine m;
  m.broken = true;  // asked before the break: the child has already ended
  Lpt1Wait wait = MakeWait(1, m);
  int asked = 0;
  EXPECT_EQ(wait.Wait(
                {.limit_ms = 100, .progress = false}, [](int64_t) { return Woke::kAgain; },
                [&](bool&) { return ++asked == 1; }),
            WaitResult::kReady);
  m.broken = false;
  asked = 0;
  Host host(m);
  host.ready_after = 1;
  EXPECT_EQ(wait.Wait({.limit_ms = 1000, .progress = false}, host.Once(),
                      [&](bool&) { return ++asked == 3; }),
            WaitResult::kReady);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(wait.Wait({.limit_ms = 1000, .progress = false}, host.Once(),
                      [](bool& failed) { return !(failed = true); }),
            WaitResult::kFailed);
  EXPECT_EQ(wait.Wait({}, [](int64_t) { return Woke::kFailed; }), WaitResult::kFailed);
}

}  // namespace
}  // namespace vpc
