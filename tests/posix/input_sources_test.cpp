// The session's list of input sources: each ready one's action runs, in the
// order they joined; a source of keys rests while the program has no room.
#include "platform/posix/terminal/input_sources.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

struct Pipe {
  Pipe() {
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) fds[0] = fds[1] = -1;
  }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  void Put(char c) { EXPECT_EQ(write(fds[1], &c, 1), 1); }
  char Take() {
    char c = 0;
    return read(fds[0], &c, 1) == 1 ? c : '-';
  }
  int fds[2];
};

TEST(InputSources, RunTheReadyOnesInOrderAndRestKeysWhenAsked) {
  Pipe keys, events, idle;
  struct Seen {
    std::string ran;
    Pipe* keys;
    Pipe* events;
  } seen{"", &keys, &events};
  vpc::InputSources sources;
  sources.Add(
      keys.fds[0], true,
      [](void* s, short revents) {
        Seen& seen = *static_cast<Seen*>(s);
        if (revents & POLLIN) seen.ran += std::string("k") + seen.keys->Take();
      },
      &seen);
  sources.Add(  // none: not watched
      -1, false, [](void* s, short) { static_cast<Seen*>(s)->ran += "never"; }, &seen);
  sources.Add(
      idle.fds[0], false, [](void* s, short) { static_cast<Seen*>(s)->ran += "idle"; }, &seen);
  sources.Add(
      events.fds[0], false,
      [](void* s, short revents) {
        Seen& seen = *static_cast<Seen*>(s);
        if (revents & POLLIN) seen.ran += std::string("e") + seen.events->Take();
      },
      &seen);
  std::string& ran = seen.ran;
  keys.Put('1');
  events.Put('2');
  sources.Wait(-1, false);  // the keys wait; the event ends the wait at once
  EXPECT_EQ(ran, "e2");
  sources.Wait(-1, true);
  EXPECT_EQ(ran, "e2k1");
  ran.clear();
  sources.Wait(0, true);  // nothing ready: only looks
  EXPECT_EQ(ran, "");
}

}  // namespace
