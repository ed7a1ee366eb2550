// The descriptors the session's wait watches, each with what is done when
// it is ready: the terminal, the signal handlers' wake pipe, and whatever
// joins them (see ARCHITECTURE.md, "Adding an input").
#pragma once

#include <poll.h>

#include <vector>

namespace vpc {

class InputSources {
 public:
  // Given its `context` and what poll saw on the descriptor (POLLIN,
  // POLLHUP, POLLERR).
  using Ready = void (*)(void* context, short revents);

  // `fd` joins the wait. A source of `keys` brings the program's input: it
  // is not watched while the program has no room for more (its own buffer
  // holds what comes).
  void Add(int fd, bool keys, Ready ready, void* context = nullptr);
  // Waits up to timeout_ms (0: only looks, -1: no limit) until a source
  // is ready (the sources of keys only when `keys`), then runs the action
  // of each ready one, in the order they were added.
  void Wait(int timeout_ms, bool keys);

 private:
  struct Source {
    int fd;
    bool keys;
    Ready ready;
    void* context;
  };
  std::vector<Source> sources_;
  std::vector<pollfd> fds_;
};

}  // namespace vpc
