// A host name looked up without holding anything up: the lookup runs in a
// thread of its own, and its end makes a descriptor readable, which a wait
// of LPT1 (port_wait.h) waits on within its bounds and ended by Ctrl-C. A
// name server that does not answer keeps the resolver waiting for seconds
// inside one call that no signal ends; here it keeps only that thread.
#pragma once

#include <functional>
#include <memory>

namespace vpc {

class NameLookup {
 public:
  // Starts `look_up` at once, in a thread with every signal blocked, so
  // that the program's handlers run where they always do. It must keep to
  // what it captures: a lookup its owner has let go of goes on to its end
  // unseen, or is ended with the process.
  explicit NameLookup(std::function<void()> look_up);
  ~NameLookup();
  NameLookup(const NameLookup&) = delete;
  NameLookup& operator=(const NameLookup&) = delete;

  // Whether it has ended; what `look_up` wrote can be read once it has.
  bool Ended() const;
  // Readable once the lookup has ended, and from then on; wait on it only
  // while it has not.
  int Fd() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace vpc
