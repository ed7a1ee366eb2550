#include "platform/posix/lpt1/name_lookup.h"

#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace vpc {

// Kept by the owner and the thread, whichever ends last closing the
// descriptor.
struct NameLookup::Shared {
  int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::atomic<bool> ended{false};
  ~Shared() {
    if (fd >= 0) close(fd);
  }
  void End() {
    ended.store(true, std::memory_order_release);
    const uint64_t one = 1;
    if (fd >= 0) (void)!write(fd, &one, sizeof one);
  }
};

NameLookup::NameLookup(std::function<void()> look_up) : shared_(std::make_shared<Shared>()) {
  if (shared_->fd < 0) {  // nothing to wait on: looked up here, as it would have been
    look_up();
    shared_->End();
    return;
  }
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  try {
    std::thread([shared = shared_, look_up] {
      look_up();
      shared->End();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: looked up here all the same.
    look_up();
    shared_->End();
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

NameLookup::~NameLookup() = default;

int NameLookup::Fd() const { return shared_->fd; }

bool NameLookup::Ended() const { return shared_->ended.load(std::memory_order_acquire); }

}  // namespace vpc
