// Whether anything listens on a TCP port of this machine, as Windows' own
// table of listeners says (IP Helper's GetExtendedTcpTable, loaded when
// asked): read, never connected to, so that a print server here is not
// handed the empty job a connect and close would be to it.
#pragma once

#include "platform/machine/lpt1_forms.h"  // SocketAddress

namespace winpc {

enum class Listening { kYes, kNo, kUnknown };

// kUnknown for any host but this machine's loopback (localhost,
// 127.0.0.0/8, ::1), and where the table cannot be had.
Listening LocalListener(const vpc::SocketAddress& address);

}  // namespace winpc
