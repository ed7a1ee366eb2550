/*
 * Asks the CUPS scheduler for its queues and marks the default one, all within one time limit.
 * ListCupsQueues loads the library, connects, has AskQueues read the printers and DefaultQueue
 * name the default, then sorts the list. The requests share one connection and draw on the same
 * deadline. A failure to load, connect or list the queues returns with `trouble` set and no
 * queues.
 */
#include "platform/posix/lpt1/cups_queues.h"

#include <algorithm>
#include <cstdint>

#include "platform/posix/lpt1/cups_connection.h"
#include "platform/posix/lpt1/cups_library.h"
#include "platform/posix/lpt1/port_wait.h"
#include "platform/posix/process/monotonic_clock.h"

namespace vpc {
namespace {

// What a raw queue's scheduler gives as its make and model: it has no driver.
constexpr const char* kRawModel = "Local Raw Printer";

// A null password makes CUPS give up on authentication; its own default callback would prompt on
// the terminal and wait.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// IPP numbers its successes below its errors, so one comparison covers every OK variant:
// not-found, 0x0406, lies above the bound.
bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// The queues the scheduler has, from one CUPS-Get-Printers request.
bool AskQueues(const CupsLibrary& cups, CupsConnection& c, int limit_ms,
               std::vector<CupsQueue>& queues) {
  static const char* const kWanted[] = {"printer-name", "printer-make-and-model",
                                        "printer-is-accepting-jobs"};
  ipp_t* request = cups.new_request(IPP_OP_CUPS_GET_PRINTERS);
  cups.add_strings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                   static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  // cupsDoRequest frees the request itself, so it is not deleted here; the response belongs to
  // this function.
  ipp_t* response =
      c.Call(limit_ms, [&](http_t* http) { return cups.do_request(http, request, "/"); });
  // Checked before the status, since a call cut short has no answer to judge. The caller takes the
  // reason from the connection.
  if (c.Stopped() || c.TimedOut()) {
    if (response != nullptr) cups.delete_ipp(response);
    return false;
  }
  // A scheduler with no queue says so as "not found": none to list.
  const ipp_status_t status = cups.last_error();
  const bool answered = Succeeded(status) || status == IPP_STATUS_ERROR_NOT_FOUND;
  if (response != nullptr && Succeeded(status)) {
    CupsQueue queue;
    // Each printer's attributes form a group; a nameless attribute ends one.
    for (ipp_attribute_t* a = cups.first_attribute(response);; a = cups.next_attribute(response)) {
      const char* name = a != nullptr ? cups.get_name(a) : nullptr;
      // Both a separator and the end of the response land here, so the last printer is stored
      // without needing a separator after it. Two printers with one separator between them give
      // two entries; an empty group gives none.
      if (name == nullptr) {
        if (!queue.name.empty()) queues.push_back(queue);
        // Starts from the defaults again, so one printer's model or flags do not leak into the
        // next.
        queue = CupsQueue();
        if (a == nullptr) break;
        continue;
      }
      const std::string attribute = name;
      if (attribute == "printer-name") {
        queue.name = cups.get_string(a, 0, nullptr);
      } else if (attribute == "printer-make-and-model") {
        const char* model = cups.get_string(a, 0, nullptr);
        queue.model = model != nullptr ? model : "";
        queue.raw = queue.model == kRawModel;
        if (queue.raw) queue.model.clear();
      } else if (attribute == "printer-is-accepting-jobs") {
        queue.accepting = cups.get_boolean(a, 0) != 0;
      }
    }
  }
  cups.delete_ipp(response);
  return answered;
}

// The default destination's name, as cups: finds it: "" when there is none.
std::string DefaultQueue(const CupsLibrary& cups, CupsConnection& c, int limit_ms) {
  cups_dest_t* dest =
      c.Call(limit_ms, [&](http_t* http) { return cups.get_named_dest(http, nullptr, nullptr); });
  if (dest == nullptr) return "";
  std::string name = dest->name != nullptr ? dest->name : "";
  // The name is copied first, because it lives in the memory freed here.
  cups.free_dests(1, dest);
  return name;
}

}  // namespace

CupsQueues ListCupsQueues(int limit_ms) {
  CupsQueues result;
  const CupsLibrary* cups = LoadCups(result.trouble);
  if (cups == nullptr) return result;
  // Set before connecting, so it is in place for any request that asks for a password.
  cups->set_password_cb(NoPassword, nullptr);
  const int64_t end = MonotonicMs() + limit_ms;
  // What remains of the total limit, at least 1 ms: with a limit of 5000, 4200 ms spent leaves
  // 800, and 5300 ms spent still gives 1.
  const auto left = [&] { return static_cast<int>(std::max<int64_t>(1, end - MonotonicMs())); };
  PortWait wait(0, nullptr);  // nothing but the limit cuts it short
  const SchedulerAddresses addresses(*cups);
  CupsConnection c(*cups, addresses, wait);
  if (!c.Connect(left()) || !AskQueues(*cups, c, left(), result.queues)) {
    result.trouble = c.Failure().reason;
    result.queues.clear();
    return result;
  }
  const std::string default_queue = DefaultQueue(*cups, c, left());
  // With no default the name is "", which matches nothing, since AskQueues drops nameless queues.
  for (CupsQueue& q : result.queues) q.is_default = q.name == default_queue;
  // Plain byte order, so "Zebra" comes before "apple".
  std::sort(result.queues.begin(), result.queues.end(),
            [](const CupsQueue& a, const CupsQueue& b) { return a.name < b.name; });
  return result;
}

}  // namespace vpc
