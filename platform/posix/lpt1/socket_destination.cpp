// LPT1 as socket://HOST[:PORT]: a printer or print server taking raw bytes
// over TCP, the address as the machine's forms took it apart. The name's
// lookup begins when DOS opens LPT1, in the background (name_lookup.h): an
// answer that comes at once is the opening's, a later one is waited for at
// the first send as part of its connect. The connect, lookup included, like
// every send, may go without progress for no longer than the LPT1 timeout.
// At the end the sending side is shut down and the printer is given a while
// to close its side, so that a reset is seen and not taken for success. Any
// other end resets the connection.
#include <netdb.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/lpt1/destination_forms.h"
#include "platform/posix/lpt1/dos_errors.h"
#include "platform/posix/lpt1/name_lookup.h"
#include "platform/posix/lpt1/printer_port.h"
#include "platform/posix/process/monotonic_clock.h"

namespace vpc {
namespace {

// How long the printer may take to close once it has everything; a printer
// that keeps the connection open longer has still been sent every byte.
constexpr int kCloseWaitMs = 10000;
// How long the opening waits for the name's lookup: a name in /etc/hosts, a
// number or a name server that answers are known at once.
constexpr int kOpenLookupMs = 250;

struct Address {
  sockaddr_storage storage;
  socklen_t length;
  int family;
};

// What the lookup found: written in its thread, read once it has ended.
struct Addresses {
  int code = 0;  // getaddrinfo's
  int err = 0;   // errno, for EAI_SYSTEM
  std::vector<Address> list;
};

class AddressLookup {
 public:
  AddressLookup(std::string host, const std::string& port, bool numeric)
      : host_(std::move(host)),
        found_(std::make_shared<Addresses>()),
        lookup_(
            [found = found_, host = host_, port, numeric] { Find(host, port, numeric, *found); }) {}

  const std::string& Host() const { return host_; }
  const NameLookup& Lookup() const { return lookup_; }
  // Once it has ended: its failure, none when it found addresses.
  Fault Failure() const {
    if (found_->code == 0) return {};
    const std::string why =
        found_->code == EAI_SYSTEM ? std::strerror(found_->err) : gai_strerror(found_->code);
    return {DosLookupError(found_->code), host_ + ": " + why};
  }
  const std::vector<Address>& List() const { return found_->list; }

 private:
  static void Find(const std::string& host, const std::string& port, bool numeric,
                   Addresses& found) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | (numeric ? AI_NUMERICHOST : 0);
    addrinfo* got = nullptr;
    found.code = getaddrinfo(host.c_str(), port.c_str(), &hints, &got);
    found.err = errno;
    if (found.code != 0) return;
    for (const addrinfo* a = got; a != nullptr; a = a->ai_next) {
      Address one{};
      std::memcpy(&one.storage, a->ai_addr, a->ai_addrlen);
      one.length = a->ai_addrlen;
      one.family = a->ai_family;
      found.list.push_back(one);
    }
    freeaddrinfo(got);
  }

  std::string host_;
  std::shared_ptr<Addresses> found_;
  NameLookup lookup_;
};

// abortive: a close resets the connection, dropping what is not sent yet.
void SetLinger(int fd, bool abortive) {
  const linger how = {abortive ? 1 : 0, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &how, sizeof how);
}

class SocketDestination : public Destination {
 public:
  SocketDestination(std::unique_ptr<AddressLookup> addresses, PortWait& wait)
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
    SetLinger(fd_, false);  // the job is complete: a clean end from here on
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
    SetLinger(fd_, true);  // a reset, not a clean end
    close(fd_);
    fd_ = -1;
  }

 private:
  Fault Connect() {
    // The LPT1 timeout is for the whole connect, the lookup and every
    // address included.
    wait_.Progress();
    if (!addresses_->Lookup().Ended()) {
      const WaitResult w = wait_.Answer(addresses_->Lookup().Fd());
      if (w == WaitResult::kBroken) return Fault::Stopped();
      if (w != WaitResult::kReady || !addresses_->Lookup().Ended()) {
        return {DosError(DestinationFailure::kNotReady),
                addresses_->Host() + ": the name could not be looked up in " +
                    std::to_string(wait_.TimeoutSeconds()) + " s"};
      }
    }
    Fault looked_up = addresses_->Failure();
    if (looked_up.Failed()) return looked_up;
    int err = ECONNREFUSED;
    for (const Address& a : addresses_->List()) {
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
        // Abortive until the normal finish: however the program ends
        // otherwise (a kill it cannot catch too), the kernel's close then
        // resets the connection, and the printer never takes part of a
        // job for all of it.
        SetLinger(fd, true);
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

  std::unique_ptr<AddressLookup> addresses_;
  PortWait& wait_;
  int fd_ = -1;
};

}  // namespace

DestinationOpening OpenSocketDestination(const SocketAddress& address, PortWait& wait) {
  auto addresses =
      std::make_unique<AddressLookup>(address.host, std::to_string(address.port), address.numeric);
  // An answer that comes at once is the opening's; a Ctrl-C meanwhile is
  // the program's to answer, once its list is up.
  if (!addresses->Lookup().Ended()) wait.Readable(addresses->Lookup().Fd(), kOpenLookupMs);
  if (addresses->Lookup().Ended()) {
    Fault failed = addresses->Failure();
    if (failed.Failed()) {
      DestinationOpening result;
      result.fault = std::move(failed);
      return result;
    }
  }
  DestinationOpening result;
  result.destination = std::make_unique<SocketDestination>(std::move(addresses), wait);
  return result;
}

}  // namespace vpc
