/*
 * Polls a list of descriptors and runs the ready ones' actions; `sources_` and `fds_` stay
 * parallel, index for index.
 */
#include "platform/posix/terminal/input_sources.h"

#include <cstddef>

namespace vpc {

void InputSources::Add(int fd, bool keys, Ready ready, void* context) {
  if (fd < 0) return;
  sources_.push_back({fd, keys, ready, context});
  fds_.push_back({fd, POLLIN, 0});
}

void InputSources::Wait(int timeout_ms, bool keys) {
  for (size_t i = 0; i < sources_.size(); ++i) {
    fds_[i].fd = keys || !sources_[i].keys ? sources_[i].fd : -1;  // -1: poll skips it
    fds_[i].revents = 0;
  }
  // A timeout and a failed poll (EINTR when a signal lands) end alike: no action runs.
  if (poll(fds_.data(), fds_.size(), timeout_ms) <= 0) return;
  for (size_t i = 0; i < sources_.size(); ++i) {
    if (fds_[i].revents != 0) sources_[i].ready(sources_[i].context, fds_[i].revents);
  }
}

}  // namespace vpc
