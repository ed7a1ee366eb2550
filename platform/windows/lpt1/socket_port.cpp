// LPT1 as a printer on the network (socket://HOST[:PORT], port 9100): the
// host looked up when DOS opens LPT1, connected at the first send, every
// byte sent through the wait; a normal end closes our side and waits, for
// a limit of its own, for the printer to close its own; any other end
// closes at once, without a clean finish.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/machine/dos_error_numbers.h"
#include "platform/windows/lpt1/ports.h"
#include "platform/windows/lpt1/windows_errors.h"

namespace winpc {
namespace {

constexpr const char* kDefaultPort = "9100";
constexpr int kCloseWaitMs = 10000;

bool StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

class SocketPort : public Destination {
 public:
  SocketPort(addrinfo* addresses, LptWait& wait) : addresses_(addresses), wait_(wait) {
    event_ = WSACreateEvent();
  }
  ~SocketPort() override {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    WSACloseEvent(event_);
    freeaddrinfo(addresses_);
  }
  SocketPort(const SocketPort&) = delete;
  SocketPort& operator=(const SocketPort&) = delete;

  Fault Send(const uint8_t* data, size_t size) override {
    if (wait_.Broken()) return Fault::Stopped();
    wait_.Progress();
    if (socket_ == INVALID_SOCKET) {
      const Fault connected = Connect();
      if (connected.Failed()) return connected;
    }
    while (size > 0) {
      const int chunk = size > 0x10000 ? 0x10000 : static_cast<int>(size);
      const int sent = send(socket_, reinterpret_cast<const char*>(data), chunk, 0);
      if (sent > 0) {
        wait_.Progress();
        data += sent;
        size -= static_cast<size_t>(sent);
        continue;
      }
      const int err = WSAGetLastError();
      if (err != WSAEWOULDBLOCK) return SendFault(static_cast<unsigned long>(err));
      const Fault waited = WaitFor(FD_WRITE_BIT, kNoLimit, true);
      if (waited.Failed()) return waited;
    }
    return {};
  }

  Fault Finish() override {
    if (socket_ == INVALID_SOCKET) return {};
    shutdown(socket_, SD_SEND);
    // Until the printer closes its side: what it sends is not ours to keep.
    for (;;) {
      char sink[512];
      const int got = recv(socket_, sink, sizeof sink, 0);
      if (got == 0) return {};
      if (got > 0) continue;
      const int err = WSAGetLastError();
      if (err != WSAEWOULDBLOCK) {
        return err == WSAECONNRESET ? Fault{} : SendFault(static_cast<unsigned long>(err));
      }
      const Fault waited = WaitFor(FD_CLOSE_BIT, kCloseWaitMs, false);
      if (waited.stopped) return waited;
      if (waited.Failed()) return {};  // took too long to close: what was sent is there
    }
  }

  void Cancel() override {
    if (socket_ == INVALID_SOCKET) return;
    // Closed with a reset: the printer sees no clean end.
    linger hard{1, 0};
    setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof hard);
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }

 private:
  Fault Connect() {
    int last = WSAECONNREFUSED;
    for (addrinfo* a = addresses_; a != nullptr; a = a->ai_next) {
      socket_ = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
      if (socket_ == INVALID_SOCKET) {
        last = WSAGetLastError();
        continue;
      }
      WSAEventSelect(socket_, event_, FD_CONNECT | FD_WRITE | FD_READ | FD_CLOSE);
      if (connect(socket_, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) return {};
      last = WSAGetLastError();
      if (last == WSAEWOULDBLOCK) {
        const Fault waited = WaitFor(FD_CONNECT_BIT, kNoLimit, true, vpc::Holding::kConnect);
        if (waited.stopped) return waited;
        if (!waited.Failed()) return {};
        closesocket(socket_);
        socket_ = INVALID_SOCKET;
        return waited;
      }
      closesocket(socket_);
      socket_ = INVALID_SOCKET;
    }
    return SendFault(static_cast<unsigned long>(last));
  }

  // Until the socket reports `bit`; its error, if it brings one.
  Fault WaitFor(int bit, int limit_ms, bool progress, vpc::Holding what = vpc::Holding::kBytes) {
    for (;;) {
      WSANETWORKEVENTS events{};
      if (WSAEnumNetworkEvents(socket_, event_, &events) == 0) {
        seen_ |= events.lNetworkEvents;
        for (int b = 0; b < FD_MAX_EVENTS; ++b) {
          if ((events.lNetworkEvents & (1 << b)) && events.iErrorCode[b] != 0) {
            if (b == FD_CLOSE_BIT && bit != FD_CLOSE_BIT) {
              return SendFault(static_cast<unsigned long>(events.iErrorCode[b]));
            }
            if (b == bit) return SendFault(static_cast<unsigned long>(events.iErrorCode[b]));
          }
        }
      }
      // A write that would block is told again only after the next one.
      if (seen_ & (1 << bit)) {
        if (bit == FD_WRITE_BIT) seen_ &= ~(1 << bit);
        return {};
      }
      if ((seen_ & FD_CLOSE) && bit == FD_WRITE_BIT) return SendFault(WSAECONNRESET);
      if (bit == FD_CLOSE_BIT && (seen_ & FD_READ)) {
        seen_ &= ~FD_READ;
        return {};
      }
      switch (wait_.For(event_, limit_ms, progress, what)) {
        case LptWait::Result::kReady:
          continue;
        case LptWait::Result::kBroken:
          return Fault::Stopped();
        case LptWait::Result::kTimedOut:
          if (progress && wait_.TimedOut()) {
            return {DosSendError(WSAETIMEDOUT), wait_.TimeoutReason()};
          }
          return {DosSendError(WSAETIMEDOUT), "no answer"};
        case LptWait::Result::kFailed:
          return SendFault(GetLastError());
      }
    }
  }

  addrinfo* addresses_;
  LptWait& wait_;
  SOCKET socket_ = INVALID_SOCKET;
  WSAEVENT event_;
  long seen_ = 0;  // network events told and not yet used
};

}  // namespace

DestinationOpening OpenSocketPort(const std::string& address, LptWait& wait) {
  DestinationOpening result;
  std::string host = address;
  std::string port = kDefaultPort;
  // HOST:PORT, [V6]:PORT or [V6]
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close != std::string::npos) {
      if (close + 1 < host.size() && host[close + 1] == ':') port = host.substr(close + 2);
      host = host.substr(1, close - 1);
    }
  } else if (const size_t colon = host.rfind(':');
             colon != std::string::npos && host.find(':') == colon) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  if (host.empty() || port.empty()) {
    result.fault = {vpc::dos_error::kFileNotFound, "no printer named: socket://HOST[:PORT]"};
    return result;
  }
  if (!StartWinsock()) {
    result.fault = {vpc::dos_error::kGeneralFailure, "no network (Winsock did not start)"};
    return result;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const int err = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  if (err != 0) {
    result.fault = {DosOpenError(static_cast<unsigned long>(err)),
                    ErrorText(static_cast<unsigned long>(err))};
    return result;
  }
  result.destination = std::make_unique<SocketPort>(found, wait);
  result.finish_waits = true;
  return result;
}

}  // namespace winpc
