#include "platform/windows/lpt1/local_listeners.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, as it asks.
#include <iphlpapi.h>

#include <vector>

namespace winpc {
namespace {

using TableCall = decltype(&::GetExtendedTcpTable);

// IP Helper's call, or null: the programs import only what every run needs.
TableCall TcpTable() {
  static const TableCall call = [] {
    HMODULE library = LoadLibraryW(L"iphlpapi.dll");
    if (library == nullptr) return TableCall{nullptr};
    return reinterpret_cast<TableCall>(
        reinterpret_cast<void*>(GetProcAddress(library, "GetExtendedTcpTable")));
  }();
  return call;
}

bool Loopback(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  if (host == "localhost") return true;
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// The listeners of one family, or false when the table cannot be had.
template <typename Table>
bool Listens(TableCall call, ULONG family, uint16_t port, bool& found) {
  DWORD size = 0;
  call(nullptr, &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER, 0);
  std::vector<BYTE> bytes(size > 0 ? size : sizeof(Table));
  if (call(bytes.data(), &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER, 0) != NO_ERROR) {
    return false;
  }
  const auto* table = reinterpret_cast<const Table*>(bytes.data());
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    // The port is in network order in the low 16 bits.
    if (ntohs(static_cast<u_short>(table->table[i].dwLocalPort)) == port) found = true;
  }
  return true;
}

}  // namespace

Listening LocalListener(const vpc::SocketAddress& address) {
  if (!Loopback(address.host)) return Listening::kUnknown;
  const TableCall call = TcpTable();
  if (call == nullptr) return Listening::kUnknown;
  bool found = false;
  const bool v4 = Listens<MIB_TCPTABLE_OWNER_PID>(call, AF_INET, address.port, found);
  const bool v6 = Listens<MIB_TCP6TABLE_OWNER_PID>(call, AF_INET6, address.port, found);
  if (found) return Listening::kYes;
  return v4 || v6 ? Listening::kNo : Listening::kUnknown;
}

}  // namespace winpc
