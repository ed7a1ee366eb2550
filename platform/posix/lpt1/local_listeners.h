// Whether anything listens on a TCP port of this machine, as the kernel's
// own table says (/proc/net/tcp and tcp6): read, never connected to, so that
// a print server here is not handed the empty job a connect and close would
// be to it.
#pragma once

#include <string>

#include "platform/machine/lpt1_forms.h"  // SocketAddress

namespace vpc {

enum class Listening { kYes, kNo, kUnknown };

// kUnknown for any host but this machine's loopback (localhost,
// 127.0.0.0/8, ::1), and where the table cannot be read. `proc` stands for
// /proc.
Listening LocalListener(const SocketAddress& address, const std::string& proc = "/proc");

}  // namespace vpc
