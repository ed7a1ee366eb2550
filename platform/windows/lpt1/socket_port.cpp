// LPT1 as a printer on the network (socket://HOST[:PORT], the address as
// the machine's forms took it apart): the host looked up when DOS opens
// LPT1, connected at the first send, every byte sent through the wait. A
// normal end closes our side and waits, for a limit of its own, for the
// printer to close its own, so that a reset is seen and not taken for
// success; any other end closes at once, without a clean finish.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/machine/dos_error_numbers.h"
#include "platform/windows/lpt1/ports.h"
#include "platform/windows/lpt1/windows_errors.h"

namespace winpc {
namespace {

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
      const Fault waited = WaitFor(FD_WRITE_BIT);
      if (waited.Failed()) return waited;
    }
    return {};
  }

  Fault Finish() override {
    if (socket_ == INVALID_SOCKET) return {};
    if (shutdown(socket_, SD_SEND) != 0) return Lost(WSAGetLastError());
    return AwaitClose();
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
        const Fault waited = WaitFor(FD_CONNECT_BIT, vpc::Holding::kConnect);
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

  // Gone already: the reset that ended it says more than the call that met it.
  Fault Lost(int err) {
    int pending = 0;
    int size = sizeof pending;
    if (getsockopt(socket_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &size) == 0 &&
        pending != 0) {
      err = pending;
    }
    return SendFault(static_cast<unsigned long>(err));
  }

  // The end of the connection was a reset. Windows says so at the recv
  // itself; wine ends the recv as for a clean close, but its poll still
  // shows the error.
  bool ResetSeen() {
    WSAPOLLFD poll{socket_, POLLRDNORM, 0};
    return WSAPoll(&poll, 1, 0) == 1 && (poll.revents & POLLERR) != 0;
  }

  // Until the printer closes its side, for a limit of our own: a clean close
  // is every byte taken, a reset is not (the printer dropped what it had not
  // read), and a printer that keeps the connection open has been sent every
  // byte. What it sends meanwhile is not ours to keep.
  Fault AwaitClose() {
    const ULONGLONG deadline = GetTickCount64() + kCloseWaitMs;
    for (;;) {
      char sink[512];
      const int got = recv(socket_, sink, sizeof sink, 0);
      if (got == 0) return ResetSeen() ? SendFault(WSAECONNRESET) : Fault{};
      if (got > 0) continue;
      const int err = WSAGetLastError();
      if (err != WSAEWOULDBLOCK) return Lost(err);
      const ULONGLONG now = GetTickCount64();
      if (now >= deadline) return {};
      switch (
          wait_.For(event_, {.limit_ms = static_cast<int>(deadline - now), .progress = false})) {
        case WaitResult::kReady: {
          // Taken in, so that the event is set again only by what comes next.
          WSANETWORKEVENTS events{};
          WSAEnumNetworkEvents(socket_, event_, &events);
          seen_ |= events.lNetworkEvents;
          const int closed = events.iErrorCode[FD_CLOSE_BIT];
          if ((events.lNetworkEvents & FD_CLOSE) && closed != 0) return Lost(closed);
          continue;
        }
        case WaitResult::kBroken:
          return Fault::Stopped();
        case WaitResult::kTimedOut:
          return {};
        case WaitResult::kFailed:
          return SendFault(GetLastError());
      }
    }
  }

  // Until the socket reports `bit` (a connect's end, room to write), for no
  // longer than the printer's time without progress; its error, or a
  // close's, if it brings one.
  Fault WaitFor(int bit, vpc::Holding what = vpc::Holding::kBytes) {
    for (;;) {
      WSANETWORKEVENTS events{};
      if (WSAEnumNetworkEvents(socket_, event_, &events) == 0) {
        seen_ |= events.lNetworkEvents;
        for (int b = 0; b < FD_MAX_EVENTS; ++b) {
          if ((events.lNetworkEvents & (1 << b)) && events.iErrorCode[b] != 0) {
            if (b == FD_CLOSE_BIT || b == bit) {
              return SendFault(static_cast<unsigned long>(events.iErrorCode[b]));
            }
          }
        }
      }
      // A write that would block is told again only after the next one.
      if (seen_ & (1 << bit)) {
        if (bit == FD_WRITE_BIT) seen_ &= ~(1 << bit);
        return {};
      }
      if ((seen_ & FD_CLOSE) && bit == FD_WRITE_BIT) return SendFault(WSAECONNRESET);
      switch (wait_.For(event_, {.what = what})) {
        case WaitResult::kReady:
          continue;
        case WaitResult::kBroken:
          return Fault::Stopped();
        case WaitResult::kTimedOut:  // no limit of its own: the printer's time is up
          return wait_.TimeoutFault();
        case WaitResult::kFailed:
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

DestinationOpening OpenSocketPort(const vpc::SocketAddress& address, LptWait& wait) {
  DestinationOpening result;
  if (!StartWinsock()) {
    result.fault = {vpc::dos_error::kGeneralFailure, "no network (Winsock did not start)"};
    return result;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = address.numeric ? AI_NUMERICHOST : 0;
  addrinfo* found = nullptr;
  const int err =
      getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(), &hints, &found);
  if (err != 0) {
    result.fault = {DosOpenError(static_cast<unsigned long>(err)),
                    ErrorText(static_cast<unsigned long>(err))};
    return result;
  }
  result.destination = std::make_unique<SocketPort>(found, wait);
  return result;
}

}  // namespace winpc
