// LD_PRELOAD shim for tools/fault-inject/run: makes write(2) on one kind of
// descriptor fail or fall short, as a printer or a terminal in trouble does.
//   FI_PATH     part of the descriptor's /proc/self/fd name to hit
//               ("out.bin", "/dev/pts/", "socket:", "pipe:")
//   FI_ERRNO    the error to fail with (a number); 0: return 0, taking nothing
//   FI_AFTER    writes to let through first (default 0)
//   FI_TIMES    failing writes, then through again (default -1: for ever)
//   FI_SHORT    1: instead of failing, take only the first byte
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static ssize_t (*real_write)(int, const void*, size_t);
static long after = 0, times = -1;
static int err = 0, short_write = 0;
static const char* path;

__attribute__((constructor)) static void Init(void) {
  real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  path = getenv("FI_PATH");
  const char* v;
  if ((v = getenv("FI_ERRNO"))) err = atoi(v);
  if ((v = getenv("FI_AFTER"))) after = atol(v);
  if ((v = getenv("FI_TIMES"))) times = atol(v);
  if ((v = getenv("FI_SHORT"))) short_write = atoi(v);
}

static int Hit(int fd) {
  if (!path || !*path) return 0;
  char link[64], name[512];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, name, sizeof name - 1);
  if (n < 0) return 0;
  name[n] = 0;
  return strstr(name, path) != NULL;
}

ssize_t write(int fd, const void* buf, size_t count) {
  if (count > 0 && Hit(fd)) {
    if (after > 0) {
      --after;
    } else if (times != 0) {
      if (times > 0) --times;
      if (short_write) return real_write(fd, buf, 1);
      if (err == 0) return 0;  // takes nothing, says nothing
      errno = err;
      return -1;
    }
  }
  return real_write(fd, buf, count);
}
