#include "platform/posix/lpt1/local_listeners.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vpc {
namespace {

constexpr const char* kListenState = "0A";

// Whether the host is this machine's loopback.
bool Loopback(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  return host == "localhost" ||
         (inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127) ||
         (inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6));
}

// Whether a table (tcp or tcp6) shows a listening socket on `port`; false
// for a table that cannot be read, and `read` then stays as it was.
bool TableListens(const std::string& path, int port, bool& read) {
  std::ifstream table(path);
  if (!table) return false;
  read = true;
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    if (!(fields >> slot >> local >> remote >> state)) continue;
    const size_t colon = local.rfind(':');
    if (colon == std::string::npos || state != kListenState) continue;
    if (std::strtol(local.c_str() + colon + 1, nullptr, 16) == port) return true;
  }
  return false;
}

}  // namespace

Listening LocalListener(const SocketAddress& address, const std::string& proc) {
  if (!Loopback(address.host)) return Listening::kUnknown;
  const int port = address.port;
  bool read = false;
  // Any listener on the port: one bound to another of our addresses only is
  // rare, and then the first send says so.
  if (TableListens(proc + "/net/tcp", port, read) || TableListens(proc + "/net/tcp6", port, read)) {
    return Listening::kYes;
  }
  return read ? Listening::kNo : Listening::kUnknown;
}

}  // namespace vpc
