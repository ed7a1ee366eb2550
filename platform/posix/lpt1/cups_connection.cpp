/*
 * Connects to the CUPS scheduler and turns a failed wait into a reason the user can read. Limit
 * starts each connect or call by setting its deadline and clearing the flags of the one before;
 * Connect and KeepWaiting then set the flag that tells why a wait ended. Failure reads those
 * flags, so it must be asked before the next connect or call.
 */
#include "platform/posix/lpt1/cups_connection.h"

#include <sys/socket.h>

#include <algorithm>

#include "platform/posix/lpt1/dos_errors.h"
#include "platform/posix/process/monotonic_clock.h"

namespace vpc {
namespace {

// libcups asks whether to go on after each slice of silence; a Ctrl-C is
// answered within one. A connect is tried in slices too: nothing else on
// this one thread could cut it short.
constexpr double kSliceSeconds = 0.2;
constexpr int kSliceMs = 200;

// Whole seconds, rounded down but never under 1: 500 gives "1 s", 2999 gives "2 s".
std::string Seconds(int ms) { return std::to_string(ms < 1000 ? 1 : ms / 1000) + " s"; }

}  // namespace

std::string SchedulerName(const CupsLibrary& cups) {
  const std::string server = cups.server();
  if (server.empty() || server[0] == '/') return server;
  // An IPv6 address gets brackets to set its colons apart from the port's: ::1 with port 631
  // becomes [::1]:631.
  const bool ipv6 = server.find(':') != std::string::npos && server[0] != '[';
  return (ipv6 ? "[" + server + "]" : server) + ":" + std::to_string(cups.port());
}

// libcups keeps its state per thread, so the lookup's thread is asked only
// for the list, with the name and port found here.
SchedulerAddresses::SchedulerAddresses(const CupsLibrary& cups)
    : host_(cups.server()),
      found_([&cups] {
        // The lookup's closure holds a reference of its own, so the result has a place to go even
        // if this object is gone first; the last owner frees the list.
        auto found = std::make_shared<Found>();
        found->cups = &cups;
        return found;
      }()),
      lookup_([found = found_, host = host_, port = std::to_string(cups.port())] {
        found->list = found->cups->get_addresses(host.c_str(), AF_UNSPEC, port.c_str());
      }) {}

CupsConnection::CupsConnection(const CupsLibrary& cups, const SchedulerAddresses& addresses,
                               PortWait& wait, bool breakable)
    : cups_(cups), addresses_(addresses), wait_(wait), breakable_(breakable) {}

CupsConnection::~CupsConnection() { Close(); }

void CupsConnection::Close() {
  if (http_ != nullptr) cups_.close(http_);
  http_ = nullptr;
}

bool CupsConnection::Connect(int limit_ms) {
  Limit(limit_ms);
  const NameLookup& lookup = addresses_.Lookup();
  if (!lookup.Ended()) {
    PortWait unbroken(0, nullptr);
    const WaitResult w = (breakable_ ? wait_ : unbroken).Readable(lookup.Fd(), limit_ms);
    if (w == WaitResult::kBroken) {
      stopped_ = true;
      return false;
    }
    // Whether the lookup has ended decides, not what the wait returned.
    if (!lookup.Ended()) {
      timed_out_ = unnamed_ = true;
      return false;
    }
  }
  http_addrlist_t* addresses = addresses_.List();
  if (addresses == nullptr) {
    unreachable_ = true;
    return false;
  }
  wait_.Watching(true);
  for (;;) {
    if (breakable_ && wait_.Broken()) {
      stopped_ = true;
      break;
    }
    const int64_t start = MonotonicMs();
    int slice = kSliceMs;
    // The lookup's time counts too: of a 1000 ms limit, 700 spent there leave slices of 200 and
    // 100, then a timeout.
    if (deadline_ms_ >= 0) slice = static_cast<int>(std::min<int64_t>(slice, deadline_ms_ - start));
    if (slice <= 0) {
      timed_out_ = true;
      break;
    }
    http_ = cups_.connect(cups_.server(), cups_.port(), addresses, AF_UNSPEC, cups_.encryption(), 1,
                          slice, nullptr);
    if (http_ != nullptr) {
      cups_.set_timeout(http_, kSliceSeconds, KeepWaiting, this);
      break;
    }
    // Refused, unreachable, no such host: an answer of sorts, and final.
    if (MonotonicMs() - start < slice) {
      unreachable_ = true;
      break;
    }
  }
  // The loop is left by break alone, so that this runs on every way out.
  wait_.Watching(false);
  return http_ != nullptr;
}

void CupsConnection::Limit(int limit_ms) {
  limit_ms_ = limit_ms;
  deadline_ms_ = limit_ms >= 0 ? MonotonicMs() + limit_ms : -1;
  stopped_ = timed_out_ = unreachable_ = unnamed_ = false;
}

int CupsConnection::KeepWaiting(http_t*, void* self) {
  auto* c = static_cast<CupsConnection*>(self);
  // Asked before the deadline: when both have come, it is a stop. Returning 0 makes libcups give
  // up, 1 lets it wait on.
  if (c->breakable_ && c->wait_.Broken()) {
    c->stopped_ = true;
    return 0;
  }
  if (c->deadline_ms_ >= 0 && MonotonicMs() >= c->deadline_ms_) {
    c->timed_out_ = true;
    return 0;
  }
  return 1;
}

Fault CupsConnection::Failure() const {
  if (stopped_) return Fault::Stopped();
  const std::string scheduler = "the CUPS scheduler (" + SchedulerName(cups_) + ")";
  // Tested before timed_out_, which is set along with it.
  if (unnamed_) {
    return {DosError(DestinationFailure::kNotReady),
            scheduler + " cannot be reached: the name " + addresses_.Host() +
                " could not be looked up in " + Seconds(limit_ms_)};
  }
  if (timed_out_) {
    return {DosError(DestinationFailure::kNotReady),
            scheduler + " does not answer (nothing for " + Seconds(limit_ms_) + ")"};
  }
  if (unreachable_ || http_ == nullptr) {
    return {DosError(DestinationFailure::kNotReady), scheduler + " cannot be reached"};
  }
  // No wait was cut short and the connection is there, so the reason is libcups's own last error.
  return {DosCupsError(cups_.last_error()), cups_.last_error_string()};
}

}  // namespace vpc
