#include "platform/posix/terminal/terminal_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

namespace vpc {
namespace {

// /dev/tty: whichever terminal the opener has as its controlling terminal.
constexpr unsigned kTtyMajor = 5;
constexpr unsigned kTtyMinor = 0;

// The device of the terminal open on `fd` (through /dev/tty too), or 0.
dev_t TerminalDevice(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return 0;
  if (major(st.st_rdev) != kTtyMajor || minor(st.st_rdev) != kTtyMinor) return st.st_rdev;
  unsigned int real = 0;  // the kernel's encoding is dev_t's, in 32 bits
  return ioctl(fd, TIOCGDEV, &real) == 0 ? static_cast<dev_t>(real) : 0;
}

bool IsNodeOf(const std::string& path, dev_t device) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device;
}

// The node in `folder` whose device is `device`, or "".
std::string NodeIn(const char* folder, dev_t device) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) return "";
  std::string found;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_type != DT_CHR && entry->d_type != DT_UNKNOWN) continue;
    const std::string path = std::string(folder) + "/" + entry->d_name;
    if (entry->d_name != std::string("tty") && IsNodeOf(path, device)) {
      found = path;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::string NodeOf(int fd, dev_t device) {
  const char* name = ttyname(fd);
  if (name != nullptr && IsNodeOf(name, device)) return name;  // not /dev/tty's
  for (const char* folder : {"/dev/pts", "/dev"}) {
    std::string path = NodeIn(folder, device);
    if (!path.empty()) return path;
  }
  return "";
}

}  // namespace

bool LockTerminal(int fd, std::string& why) {
  const dev_t device = TerminalDevice(fd);
  if (device == 0) return true;
  const std::string node = NodeOf(fd, device);
  if (node.empty()) return true;
  // Never our controlling terminal by this open, never waiting on a line.
  const int lock = open(node.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (lock < 0) return true;
  struct stat st;
  if (fstat(lock, &st) != 0 || st.st_rdev != device) {
    close(lock);
    return true;
  }
  if (flock(lock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    close(lock);
    why = node + " is in use by another printermenu program; one at a time on a terminal";
    return false;
  }
  return true;  // held, open, until the program ends
}

}  // namespace vpc
