#include "platform/posix/lpt1/dos_errors.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>

namespace {

TEST(DosErrors, OneNumberPerReasonForOpensAndWrites) {
  struct Case {
    int err;
    uint16_t on_open, on_write;
  };
  const Case cases[] = {
      {ENOENT, 2, 162},
      {ENODEV, 2, 162},
      {ENOTDIR, 3, 162},
      {EMFILE, 4, 162},
      {ENFILE, 4, 162},
      {EACCES, 5, 162},
      {EROFS, 5, 162},
      {ENOSPC, 5, 159},
      {EFBIG, 5, 159},
      {EIO, 162, 160},
      {EPIPE, 162, 160},
      {EAGAIN, 152, 152},
      {EBUSY, 32, 152},
      {ETIMEDOUT, 152, 152},
      {EINVAL, 162, 162},
      {EOVERFLOW, 162, 162},
      // A connect happens at the first send; a reset shows on a send or at the end.
      {ECONNREFUSED, 152, 152},
      {EHOSTUNREACH, 152, 152},
      {ENETUNREACH, 152, 152},
      {ECONNRESET, 162, 160},
      {ENOTCONN, 162, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(vpc::DosOpenError(c.err), c.on_open);
    EXPECT_EQ(vpc::DosWriteError(c.err), c.on_write);
  }
}

TEST(DosErrors, WhatTheSpooledAndNetworkFormsMeet) {
  EXPECT_EQ(vpc::DosError(vpc::DestinationFailure::kNotFound), 2);
  EXPECT_EQ(vpc::DosError(vpc::DestinationFailure::kNotReady), 152);
  EXPECT_EQ(vpc::DosError(vpc::DestinationFailure::kForbidden), 5);
  EXPECT_EQ(vpc::DosError(vpc::DestinationFailure::kWriteFault), 160);
  EXPECT_EQ(vpc::DosError(vpc::DestinationFailure::kGeneral), 162);

  struct Code {
    int code;
    uint16_t dos;
  };
  // IPP statuses: not found, not accepting jobs, service unavailable,
  // forbidden, not authorized, a password asked and not given, bad request.
  for (const Code& c : {Code{0x0406, 2}, Code{0x0506, 152}, Code{0x0502, 152}, Code{0x0401, 5},
                        Code{0x0403, 5}, Code{0x1000, 5}, Code{0x0400, 162}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(vpc::DosCupsError(c.code), c.dos);
  }
  for (const Code& c :
       {Code{EAI_NONAME, 2}, Code{EAI_FAIL, 2}, Code{EAI_AGAIN, 152}, Code{EAI_MEMORY, 162}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(vpc::DosLookupError(c.code), c.dos);
  }
}

}  // namespace
