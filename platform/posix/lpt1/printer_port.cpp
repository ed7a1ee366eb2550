#include "platform/posix/lpt1/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/lpt1/printer_devices.h"

namespace vpc {
namespace {

constexpr const char* kInUse = "in use by another program";

// The printer drivers whose devices take LPABORT: lp (parallel ports) and
// usblp (USB printers, the first 16 minors of the USB character major). The
// ioctl's number means other things to other drivers, so no one else is asked.
constexpr unsigned kLpMajor = 6;
constexpr unsigned kUsbCharMajor = 180;
constexpr unsigned kUsbPrinterMinors = 16;
constexpr unsigned long kLpAbort = 0x0604;  // <linux/lp.h>: LPABORT
constexpr unsigned kMemoryMajor = 1;

// After a device that cannot say when it is ready gives EAGAIN once more.
constexpr int kRetryMs = 20;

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

PortOpening Refused(const char* reason, int err = EACCES) {
  PortOpening result;
  result.error = err;
  result.reason = reason;
  return result;
}

// Faults reported at once instead of waited out. A driver without the
// ioctl (ENOTTY, EINVAL) is used as it is.
void AskDriverToReportFaults(int fd, const struct stat& st) {
  if (!S_ISCHR(st.st_mode)) return;
  const unsigned major_number = major(st.st_rdev);
  const bool printer = major_number == kLpMajor ||
                       (major_number == kUsbCharMajor && minor(st.st_rdev) < kUsbPrinterMinors);
  if (printer) ioctl(fd, kLpAbort, 1);
}

// The kernel's memory devices (/dev/null, /dev/full, /dev/zero, ...) hold no
// printer and are every program's at once: they are never locked.
bool SharedByAll(const struct stat& st) {
  return S_ISCHR(st.st_mode) && major(st.st_rdev) == kMemoryMajor;
}

// The file's status flags with O_NONBLOCK set for the length of a write,
// then as they were.
class NonBlocking {
 public:
  explicit NonBlocking(int fd) : fd_(fd), flags_(fcntl(fd, F_GETFL)) {
    if (flags_ >= 0 && !(flags_ & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
  }
  ~NonBlocking() {
    if (flags_ >= 0 && !(flags_ & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags_);
  }
  NonBlocking(const NonBlocking&) = delete;
  NonBlocking& operator=(const NonBlocking&) = delete;

 private:
  int fd_;
  int flags_;
};

}  // namespace

std::string Lpt1Path() {
  const char* value = std::getenv("LPT1");
  return value != nullptr && value[0] != '\0' ? value : DefaultLpt1();
}

namespace {

// Non-blocking only while opening: a FIFO without a reader fails instead of
// waiting forever, and a printer's driver leaves its status to the writes.
// No O_TRUNC: a file is emptied only when something is sent.
constexpr int kOpenFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
constexpr const char* kBlockDevice = "a block device, not a printer";

PortOpening Failed(int err) {
  PortOpening result;
  result.error = err;
  result.reason = err == EBUSY ? kInUse : std::strerror(err);
  return result;
}

// Both kinds of lock taken, or false when another program holds either:
// flock(2), and a record lock (lockf(3), fcntl(2)) over the whole file. The
// record lock is an open file's (F_OFD_SETLK), as flock is, so no other
// descriptor's close drops it. Where a kind cannot be had at all (ENOLCK,
// EINVAL), the port goes without that one.
bool HeldByAnother(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return true;
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // from 0, l_len 0: to the end and beyond
  return fcntl(fd, F_OFD_SETLK, &whole) != 0 && (errno == EAGAIN || errno == EACCES);
}

// What every opened port goes through: refused when a disk, locked, its
// driver asked to report faults, then blocking as the writes expect.
PortOpening Checked(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISBLK(st.st_mode)) {  // replaced since the check
    close(fd);
    return Refused(kBlockDevice);
  }
  if (!SharedByAll(st) && HeldByAnother(fd)) {
    close(fd);
    return Refused(kInUse, EBUSY);
  }
  AskDriverToReportFaults(fd, st);
  const int status = fcntl(fd, F_GETFL);
  if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  PortOpening result;
  result.fd = fd;
  return result;
}

}  // namespace

PortOpening OpenPort(const std::string& path) {
  struct stat st;
  // Checked before opening too, so a disk is not even opened for writing.
  if (stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) return Refused(kBlockDevice);
  const int fd = OpenRetrying(path.c_str(), kOpenFlags);
  if (fd >= 0) return Checked(fd);
  int err = errno;
  PortOpening result;
  if (err == ENOENT) {
    err = result.to_make.Find(path);
    if (err == 0) return result;
  }
  return Failed(err);
}

PortOpening MakePort(const NewFile& file) {
  const int fd = file.Open(kOpenFlags);
  return fd >= 0 ? Checked(fd) : Failed(errno);
}

int EmptyIfFile(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return 0;
  int done;
  do {
    done = ftruncate(fd, 0);
  } while (done != 0 && errno == EINTR);
  return done == 0 ? 0 : errno;
}

int WritePort(int fd, const uint8_t* data, size_t size, PortWait& wait) {
  // Never blocked in write(2) itself, so a wait can end on time or on a break.
  NonBlocking non_blocking(fd);
  SigpipeGuard guard;
  wait.Progress();
  bool ready_said = false;   // the last wait said fd was ready, yet it took nothing
  bool interrupted = false;  // the last write was interrupted
  while (size > 0) {
    if (wait.Broken()) return ECANCELED;
    const ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      wait.Progress();
      ready_said = interrupted = false;
      continue;
    }
    if (n < 0 && errno == EINTR) {
      // Tried again at once, then now and then: a write interrupted every
      // time takes nothing, and its time counts as a printer's that waits.
      const WaitResult waited = wait.Pause(interrupted ? kRetryMs : 0);
      if (waited == WaitResult::kTimedOut) return ETIMEDOUT;
      if (waited == WaitResult::kBroken) return ECANCELED;
      interrupted = true;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A driver without poll support (lp) is always "ready": after such an
      // answer, look again a little later instead of spinning.
      const WaitResult waited = ready_said ? wait.Pause(kRetryMs) : wait.Writable(fd);
      if (waited == WaitResult::kTimedOut) return ETIMEDOUT;
      if (waited == WaitResult::kBroken) return ECANCELED;
      ready_said = !ready_said;
      continue;
    }
    // A write that takes nothing and reports nothing would never end.
    const int err = n < 0 ? errno : EIO;
    if (err == EPIPE) guard.SwallowRaised();
    return err;
  }
  return 0;
}

int WritePortUncut(int fd, const uint8_t* data, size_t size, PortWait& wait) {
  struct stat st;
  const off_t start = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? lseek(fd, 0, SEEK_CUR) : -1;
  const int err = WritePort(fd, data, size, wait);
  if (err != 0 && start >= 0 && lseek(fd, 0, SEEK_CUR) != start) {
    int done;
    do {
      done = ftruncate(fd, start);
    } while (done != 0 && errno == EINTR);
    lseek(fd, start, SEEK_SET);
  }
  return err;
}

}  // namespace vpc
