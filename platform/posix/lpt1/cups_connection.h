// A connection of our own to the CUPS scheduler, whose every wait is
// bounded and, unless asked otherwise, ended by Ctrl-C: libcups waits
// inside its calls, for a minute or more on a scheduler that accepts and
// never answers, so each call is given a limit, and libcups asks between
// short slices of its wait whether to go on.
#pragma once

#include <cups/cups.h>

#include <memory>
#include <string>

#include "platform/posix/lpt1/cups_library.h"
#include "platform/posix/lpt1/destination.h"
#include "platform/posix/lpt1/name_lookup.h"
#include "platform/posix/lpt1/port_wait.h"

namespace vpc {

// Where the scheduler is, as the notices name it: its socket file, or
// host:port (the port named even when it is CUPS's own).
std::string SchedulerName(const CupsLibrary& cups);

// The scheduler's addresses, looked up once a run, from its start, in the
// background (name_lookup.h): a name server that does not answer holds up
// only the connections, each within its own bounds.
class SchedulerAddresses {
 public:
  explicit SchedulerAddresses(const CupsLibrary& cups);
  SchedulerAddresses(const SchedulerAddresses&) = delete;
  SchedulerAddresses& operator=(const SchedulerAddresses&) = delete;

  const NameLookup& Lookup() const { return lookup_; }
  // Once the lookup has ended: the addresses, null when there are none.
  http_addrlist_t* List() const { return found_->list; }
  // The name looked up, the scheduler's host.
  const std::string& Host() const { return host_; }

 private:
  struct Found {
    const CupsLibrary* cups = nullptr;
    http_addrlist_t* list = nullptr;
    ~Found() {
      if (list != nullptr) cups->free_addresses(list);
    }
  };
  std::string host_;
  std::shared_ptr<Found> found_;
  NameLookup lookup_;
};

class CupsConnection {
 public:
  // breakable: Ctrl-C ends its waits (not so for a cancel, which follows one).
  CupsConnection(const CupsLibrary& cups, const SchedulerAddresses& addresses, PortWait& wait,
                 bool breakable = true);
  ~CupsConnection();
  CupsConnection(const CupsConnection&) = delete;
  CupsConnection& operator=(const CupsConnection&) = delete;

  // Connects, within limit_ms (kNoLimit: none). False when it could not:
  // Failure() then says why.
  bool Connect(int limit_ms);
  // One libcups call on the connection, `call(http)`, waiting limit_ms at
  // most (kNoLimit: as long as it takes, but for Ctrl-C).
  template <typename F>
  auto Call(int limit_ms, F call) {
    Limit(limit_ms);
    wait_.Watching(true);
    auto result = call(http_);
    wait_.Watching(false);
    return result;
  }
  // The last call (or the connect) failed: why, in DOS terms (a stop, the
  // scheduler not answering, or what the scheduler said).
  Fault Failure() const;
  bool Connected() const { return http_ != nullptr; }
  // Its socket, -1 when it is not connected.
  int Fd() const { return http_ != nullptr ? cups_.get_fd(http_) : -1; }
  bool Stopped() const { return stopped_; }
  bool TimedOut() const { return timed_out_; }
  void Close();

 private:
  void Limit(int limit_ms);
  static int KeepWaiting(http_t* http, void* self);

  const CupsLibrary& cups_;
  const SchedulerAddresses& addresses_;
  PortWait& wait_;
  bool breakable_;
  http_t* http_ = nullptr;
  int64_t deadline_ms_ = -1;  // -1: none
  int limit_ms_ = kNoLimit;
  bool stopped_ = false;
  bool timed_out_ = false;
  bool unreachable_ = false;
  bool unnamed_ = false;  // timed out while the name was being looked up
};

}  // namespace vpc
