#include "platform/posix/machine/dos_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(DosErrors, OneNumberPerReasonForOpensAndWrites) {
  struct Case {
    int err;
    uint16_t on_open, on_write;
  };
  const Case cases[] = {
      {ENOENT, 2, 162},      {ENODEV, 2, 162},   {ENOTDIR, 3, 162},  {EMFILE, 4, 162},
      {ENFILE, 4, 162},      {EACCES, 5, 162},   {EROFS, 5, 162},    {ENOSPC, 5, 159},
      {EIO, 162, 160},       {EPIPE, 162, 160},  {EAGAIN, 152, 152}, {EBUSY, 32, 152},
      {ETIMEDOUT, 152, 152}, {EINVAL, 162, 162}, {EFBIG, 162, 162},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(vpc::DosOpenError(c.err), c.on_open);
    EXPECT_EQ(vpc::DosWriteError(c.err), c.on_write);
  }
}

}  // namespace
