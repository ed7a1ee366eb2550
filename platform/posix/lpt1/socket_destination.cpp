// LPT1 as socket://HOST[:PORT]: a printer or print server taking raw bytes
// over TCP, the address as the machine's forms took it apart. The name is
// looked up when DOS opens LPT1; the connection is made at the first send,
// and it, like every send, may go without progress for no longer than the
// LPT1 timeout.
// At the end the sending side is shut down and the printer is given a while
// to close its side, so that a reset is seen and not taken for success.
#include <netdb.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/posix/lpt1/destination_forms.h"
#include "platform/posix/lpt1/dos_errors.h"
#include "platform/posix/lpt1/printer_port.h"
#include "platform/posix/process/monotonic_clock.h"

namespace vpc {
namespace {

// How long the printer may take to close once it has everything; a printer
// that keeps the connection open longer has still been sent every byte.
constexpr int kCloseWaitMs = 10000;

struct Address {
  sockaddr_storage storage;
  socklen_t length;
  int family;
};

class SocketDestination : public Destination {
 public:
  SocketDestination(std::vector<Address> addresses, PortWait& wait)
      : addresses_(std::move(addresses)), wait_(wait) {}
  ~SocketDestination() override {
    if (fd_ >= 0) close(fd_);
  }
  SocketDestination(const SocketDestination&) = delete;
  SocketDestination& operator=(const SocketDestination&) = delete;

  Fault Send(const uint8_t* data, size_t size) override {
    if (fd_ < 0) {
      if (wait_.Broken()) return Fault::Stopped();  // nothing connected, nothing sent
      Fault f = Connect();
      if (f.Failed()) return f;
    }
    const int err = WritePort(fd_, data, size, wait_);
    return err == 0 ? Fault{} : SendFault(err, wait_);
  }

  Fault Finish() override {
    if (fd_ < 0) return {};
    Fault result;
    if (shutdown(fd_, SHUT_WR) != 0) {
      // Gone already (ENOTCONN): the reset that ended it says more.
      int err = errno;
      int pending = 0;
      socklen_t len = sizeof pending;
      if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &pending, &len) == 0 && pending != 0) err = pending;
      result = SendFault(err, wait_);
    } else {
      result = AwaitClose();
      // Ctrl-C: the cancel that follows resets it, dropping what the
      // printer has not taken yet.
      if (result.stopped) return result;
    }
    close(fd_);
    fd_ = -1;
    return result;
  }

  void Cancel() override {
    if (fd_ < 0) return;
    const linger abort_now = {1, 0};  // a reset, not a clean end
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort_now, sizeof abort_now);
    close(fd_);
    fd_ = -1;
  }

 private:
  Fault Connect() {
    // The LPT1 timeout is for the whole connect, every address included.
    wait_.Progress();
    int err = ECONNREFUSED;
    for (const Address& a : addresses_) {
      const int fd = socket(a.family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (fd < 0) {
        err = errno;
        continue;
      }
      err = 0;
      if (connect(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) != 0) {
        err = errno;
        if (err == EINPROGRESS || err == EINTR) {
          const WaitResult w = wait_.Writable(fd, Holding::kConnect);
          socklen_t len = sizeof err;
          if (w == WaitResult::kBroken) {
            close(fd);
            return Fault::Stopped();
          }
          if (w == WaitResult::kTimedOut) {
            err = ETIMEDOUT;
          } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
            err = errno;
          }
        }
      }
      if (err == 0) {
        fd_ = fd;
        return {};
      }
      close(fd);
      if (err == ETIMEDOUT && wait_.TimedOut()) break;
    }
    return SendFault(err, wait_);
  }

  Fault AwaitClose() {
    const int64_t deadline = MonotonicMs() + kCloseWaitMs;
    for (;;) {
      const int left = static_cast<int>(std::max<int64_t>(0, deadline - MonotonicMs()));
      const WaitResult w = wait_.Readable(fd_, left);
      if (w == WaitResult::kBroken) return Fault::Stopped();
      if (w != WaitResult::kReady) return {};
      char buf[512];  // what the printer says back is not ours to show
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n == 0) return {};
      if (n < 0 && errno != EINTR && errno != EAGAIN) return SendFault(errno, wait_);
    }
  }

  std::vector<Address> addresses_;
  PortWait& wait_;
  int fd_ = -1;
};

}  // namespace

DestinationOpening OpenSocketDestination(const SocketAddress& address, PortWait& wait) {
  const std::string& host = address.host;
  const std::string port = std::to_string(address.port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (address.numeric ? AI_NUMERICHOST : 0);
  addrinfo* found = nullptr;
  const int got = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  if (got != 0) {
    const std::string why = got == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(got);
    DestinationOpening result;
    result.fault = {DosLookupError(got), host + ": " + why};
    return result;
  }
  std::vector<Address> addresses;
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    Address one{};
    std::memcpy(&one.storage, a->ai_addr, a->ai_addrlen);
    one.length = a->ai_addrlen;
    one.family = a->ai_family;
    addresses.push_back(one);
  }
  freeaddrinfo(found);
  DestinationOpening result;
  result.destination = std::make_unique<SocketDestination>(std::move(addresses), wait);
  return result;
}

}  // namespace vpc
