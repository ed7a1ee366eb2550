#include "platform/posix/terminal/stderr_capture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/posix/terminal/write_all.h"

namespace vpc {
namespace {

// Set up before the signal handlers can use them; they only read them.
int saved_stderr = -1;                  // the real standard error while ours is kept
std::atomic<int> collected_stderr{-1};  // a temporary file holding it

}  // namespace

void KeepStderr() {
  if (!isatty(STDERR_FILENO)) return;
  // A TMPDIR that cannot take the file must not leave standard error (and
  // a command's output) writing over the screen: /tmp then.
  const char* dir = getenv("TMPDIR");
  int fd = -1;
  for (const char* where : {dir && *dir ? dir : "/tmp", "/tmp"}) {
    std::string path = std::string(where) + "/vpc-stderr-XXXXXX";
    fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0) {
      unlink(path.c_str());
      break;
    }
  }
  if (fd < 0) return;
  saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_stderr < 0) {
    close(fd);
    return;
  }
  collected_stderr = fd;
  dup2(fd, STDERR_FILENO);
}

void PutBackStderr() {
  if (saved_stderr < 0) return;
  dup2(saved_stderr, STDERR_FILENO);
  close(saved_stderr);
  saved_stderr = -1;
}

void ShowKeptStderr(int64_t deadline_ms) {
  if (saved_stderr >= 0) return;
  // Taken before the first byte: a signal that ends the run while it is
  // shown does not show it again.
  const int kept = collected_stderr.exchange(-1);
  if (kept < 0) return;
  char buf[4096];
  lseek(kept, 0, SEEK_SET);
  for (ssize_t n; (n = read(kept, buf, sizeof buf)) > 0;) {
    if (!WriteWithin(STDERR_FILENO, buf, static_cast<size_t>(n), deadline_ms)) break;
  }
  close(kept);
}

}  // namespace vpc
