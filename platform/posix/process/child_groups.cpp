#include "platform/posix/process/child_groups.h"

#include <signal.h>

#include <atomic>

namespace vpc {
namespace {

// One per command running at once: one per LPT1 handle at most.
constexpr int kSlots = 16;
std::atomic<pid_t> groups[kSlots];
static_assert(std::atomic<pid_t>::is_always_lock_free);

}  // namespace

bool KeepChildGroup(pid_t group) {
  for (std::atomic<pid_t>& slot : groups) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, group)) return true;
  }
  return false;
}

void ForgetChildGroup(pid_t group) {
  for (std::atomic<pid_t>& slot : groups) {
    pid_t kept = group;
    slot.compare_exchange_strong(kept, 0);
  }
}

void KillChildGroups() {
  for (std::atomic<pid_t>& slot : groups) {
    const pid_t group = slot.load();
    if (group > 0) kill(-group, SIGKILL);
  }
}

}  // namespace vpc
