#include "platform/posix/lpt1/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

namespace vpc {
namespace {

// A folder, for looking up names in it and walking up from it; it needs no
// permission of its own to be opened so.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// More levels than any path can have: a walk that goes on longer is a loop.
constexpr int kMostLevels = PATH_MAX / 2;

bool Same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int OpenAt(int folder, const char* name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = openat(folder, name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// 0 when `folder` lies outside `devices`, else ENOENT, or the errno of a walk
// that could not go on. Walked up from the folder itself, through the
// kernel's "..", which no link on the way to it can change.
int OutsideDevices(int folder, const char* devices) {
  struct stat root;
  if (stat(devices, &root) != 0) return 0;  // no such tree here
  struct stat at;
  if (fstat(folder, &at) != 0) return errno;
  int held = -1;  // the folder reached so far, when not `folder` itself
  int result = ELOOP;
  for (int level = 0; level < kMostLevels; ++level) {
    if (Same(at, root)) {
      result = ENOENT;
      break;
    }
    const int up = OpenAt(held >= 0 ? held : folder, "..", kFolderFlags);
    struct stat above;
    if (up < 0 || fstat(up, &above) != 0) {
      result = errno;
      if (up >= 0) close(up);
      break;
    }
    if (held >= 0) close(held);
    held = up;
    if (Same(above, at)) {  // the root: ".." is the folder itself
      result = 0;
      break;
    }
    at = above;
  }
  if (held >= 0) close(held);
  return result;
}

}  // namespace

NewFile::~NewFile() {
  if (folder_ >= 0) close(folder_);
}

NewFile::NewFile(NewFile&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)), name_(std::move(other.name_)) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
  if (this != &other) {
    if (folder_ >= 0) close(folder_);
    folder_ = std::exchange(other.folder_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

int NewFile::Find(const std::string& path, const char* devices) {
  *this = NewFile();
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // "DIR/", "DIR/." and the like name a folder, which is no file to make.
  if (name.empty() || name == "." || name == "..") return EISDIR;

  const int fd = OpenAt(AT_FDCWD, folder.c_str(), kFolderFlags);
  if (fd < 0) return errno;
  int err = OutsideDevices(fd, devices);
  struct stat st;
  if (err == 0) {
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) err = errno;
    } else if (S_ISLNK(st.st_mode)) {
      err = ENOENT;  // a dangling link: nothing is made through it
    }
  }
  // The folder itself: searched and written in to make the file.
  if (err == 0 && faccessat(fd, ".", W_OK | X_OK, 0) != 0) err = errno;
  if (err != 0) {
    close(fd);
    return err;
  }
  folder_ = fd;
  name_ = std::move(name);
  return 0;
}

int NewFile::Open(int flags) const {
  if (folder_ < 0) {
    errno = ENOENT;
    return -1;
  }
  // O_EXCL does not follow a link at the name, dangling or not.
  const int fd = OpenAt(folder_, name_.c_str(), flags | O_CREAT | O_EXCL, 0666);
  if (fd >= 0 || errno != EEXIST) return fd;
  return OpenAt(folder_, name_.c_str(), flags & ~(O_CREAT | O_EXCL));
}

}  // namespace vpc
