// A name server that never answers, for this test process and the programs
// it starts only: a UDP listener on an address of 127/8 of its own, named
// by a resolv.conf of the test's that is bind-mounted over /etc/resolv.conf
// in a private mount namespace. The machine's own configuration is not
// touched: the mount is seen by no other process, and the process goes
// back to its first namespace when the server ends. The real resolver
// then asks, waits and gets nothing, as behind a name server that is down.
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

namespace tests {

class SilentNameServer {
 public:
  // wait_s: how long the resolver waits for each answer (one try).
  explicit SilentNameServer(int wait_s);
  ~SilentNameServer();
  SilentNameServer(const SilentNameServer&) = delete;
  SilentNameServer& operator=(const SilentNameServer&) = delete;

  // Whether it is in place; when not, why (as a test's reason to skip).
  bool Ready() const { return why_.empty(); }
  const std::string& WhyNot() const { return why_; }
  // The queries it has taken (and not answered) so far.
  int Queries() const;

 private:
  TempDir dir_{"/tmp", "silent-dns"};
  int udp_ = -1;
  int first_namespace_ = -1;
  bool mounted_ = false;
  mutable int queries_ = 0;
  std::string why_;
};

}  // namespace tests
