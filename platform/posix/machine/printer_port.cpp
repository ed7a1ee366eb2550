#include "platform/posix/machine/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace vpc {
namespace {

constexpr const char* kDefaultPath = "/dev/lp0";

bool InDevTree(const std::string& p) { return p == "/dev" || p.rfind("/dev/", 0) == 0; }

// open(2), again after EINTR.
int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Blocks SIGPIPE for one write and swallows the one that write raised, so a
// closed pipe shows as EPIPE alone. A SIGPIPE that was already pending is left.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    was_pending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeGuard() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

  void SwallowRaised() {
    if (was_pending_) return;
    const timespec now = {0, 0};
    while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
    }
  }

 private:
  sigset_t pipe_;
  sigset_t old_;
  bool was_pending_ = false;
};

PortOpening Refused(const char* reason) {
  PortOpening result;
  result.error = EACCES;
  result.reason = reason;
  return result;
}

}  // namespace

std::string Lpt1Path() {
  const char* value = std::getenv("LPT1");
  return value != nullptr && value[0] != '\0' ? value : kDefaultPath;
}

bool UnderDev(const std::string& path) {
  if (InDevTree(path)) return true;
  // The directory it lies in, links resolved: "/tmp/d/x" with d -> /dev.
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  char resolved[PATH_MAX];
  return realpath(dir.c_str(), resolved) != nullptr && InDevTree(resolved);
}

PortOpening OpenPort(const std::string& path) {
  constexpr const char* kBlockDevice = "a block device, not a printer";
  struct stat st;
  // Checked before opening too, so a disk is not even opened for writing.
  if (stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) return Refused(kBlockDevice);

  PortOpening result;
  // Non-blocking only while opening: a FIFO without a reader fails instead of
  // waiting forever, and a printer's driver leaves its status to the writes.
  const int flags = O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  int fd = OpenRetrying(path.c_str(), flags);
  int err = fd < 0 ? errno : 0;
  if (err == ENOENT && !UnderDev(path)) {
    // O_EXCL does not follow a dangling link at the end of the path.
    fd = OpenRetrying(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    err = fd >= 0 ? 0 : errno == EEXIST ? ENOENT : errno;
  }
  if (fd < 0) {
    result.error = err;
    result.reason = std::strerror(err);
    return result;
  }
  if (fstat(fd, &st) == 0 && S_ISBLK(st.st_mode)) {  // replaced since the check
    close(fd);
    return Refused(kBlockDevice);
  }
  const int status = fcntl(fd, F_GETFL);
  if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  result.fd = fd;
  return result;
}

int WriteAll(int fd, const uint8_t* data, size_t size) {
  SigpipeGuard guard;
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing and reports nothing would never end.
    const int err = n < 0 ? errno : EIO;
    if (err == EPIPE) guard.SwallowRaised();
    return err;
  }
  return 0;
}

}  // namespace vpc
