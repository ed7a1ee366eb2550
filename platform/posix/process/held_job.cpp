#include "platform/posix/process/held_job.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/posix/process/monotonic_clock.h"

namespace vpc {
namespace {

constexpr size_t kMostRequest = 2048;
constexpr size_t kMostNotice = 512;

// Written while `kept` is false and signals are held, read by the death
// paths only while it is true.
sockaddr_storage address;
socklen_t address_length = 0;
char request[kMostRequest];
size_t request_size = 0;
char notice[kMostNotice];
size_t notice_size = 0;
std::atomic<bool> kept{false};
int cancel_fd = -1;  // the death's connection, once the cancel is sent

int PollLeft(int64_t deadline_ms) {
  const int64_t left = deadline_ms - MonotonicMs();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// All of it, or false by the deadline.
bool WriteAllWithin(int fd, const char* data, size_t size, int64_t deadline_ms) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p = {fd, POLLOUT, 0};
    if (poll(&p, 1, PollLeft(deadline_ms)) == 0) return false;
  }
  return true;
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "HTTP/1.x 200", then, after the headers (and a chunk's size, when the
// answer comes in chunks), the IPP answer's status: below 0x0100 is a
// success.
bool SaysDone(const char* answer, size_t size) {
  if (size < 12 || std::memcmp(answer, "HTTP/1.", 7) != 0 || std::memcmp(answer + 9, "200", 3)) {
    return false;
  }
  for (size_t i = 0; i + 4 <= size; ++i) {
    if (std::memcmp(answer + i, "\r\n\r\n", 4) != 0) continue;
    size_t body = i + 4;
    size_t hex = body;
    while (hex < size && IsHex(answer[hex])) ++hex;
    if (hex > body && hex + 1 < size && answer[hex] == '\r' && answer[hex + 1] == '\n') {
      body = hex + 2;
    }
    return size >= body + 4 && answer[body + 2] == 0;
  }
  return false;
}

}  // namespace

bool KeepHeldJob(const sockaddr* to, socklen_t length, std::string_view req,
                 std::string_view words) {
  ForgetHeldJob();
  if (length > sizeof address || req.size() > sizeof request || words.size() > sizeof notice) {
    return false;
  }
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::memcpy(&address, to, length);
  address_length = length;
  std::memcpy(request, req.data(), req.size());
  request_size = req.size();
  std::memcpy(notice, words.data(), words.size());
  notice_size = words.size();
  kept = true;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return true;
}

void ForgetHeldJob() { kept = false; }

void SendHeldJobCancel(int64_t deadline_ms) {
  if (!kept) return;
  const int fd = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), address_length) != 0 &&
      errno != EINPROGRESS) {
    close(fd);
    return;
  }
  if (!WriteAllWithin(fd, request, request_size, deadline_ms)) {
    close(fd);
    return;
  }
  cancel_fd = fd;
}

void SayHeldJobLeft(int fd, int64_t deadline_ms) {
  if (!kept) return;
  char answer[512];
  size_t got = 0;
  bool done = false;
  while (cancel_fd >= 0 && !done && got < sizeof answer) {
    pollfd p = {cancel_fd, POLLIN, 0};
    if (poll(&p, 1, PollLeft(deadline_ms)) <= 0) break;
    const ssize_t n = read(cancel_fd, answer + got, sizeof answer - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
    done = SaysDone(answer, got);
  }
  if (cancel_fd >= 0) close(cancel_fd);
  cancel_fd = -1;
  if (done) return;
  // Not to wait past the deadline on a terminal that does not read; the
  // descriptor's mode is shared with the shell, so it is put back.
  const int mode = fcntl(fd, F_GETFL);
  if (mode >= 0) fcntl(fd, F_SETFL, mode | O_NONBLOCK);
  WriteAllWithin(fd, notice, notice_size, deadline_ms);
  if (mode >= 0) fcntl(fd, F_SETFL, mode);
}

}  // namespace vpc
