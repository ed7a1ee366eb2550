// LPT1 as cups:QUEUE or cups: (CUPS's default destination, found as libcups
// finds it: lpoptions, PRINTER, LPDEST, the scheduler's default). One raw job
// per run, titled with the program's name: made at the first send, one
// request-data write per send, finished when the program ends. Opening asks
// the scheduler whether the queue is there and takes jobs, and makes nothing.
#include <sys/socket.h>

#include <utility>

#include "platform/posix/lpt1/cups_library.h"
#include "platform/posix/lpt1/destination_forms.h"
#include "platform/posix/lpt1/dos_errors.h"

namespace vpc {
namespace {

constexpr int kConnectTimeoutMs = 30000;
// The look at the start comes before the first frame: a scheduler that
// does not answer soon is reported as not ready.
constexpr int kCheckTimeoutMs = 5000;
constexpr const char* kAccepting = "printer-is-accepting-jobs";

// libcups would otherwise ask for a password on the terminal, over the screen.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

http_t* ConnectToScheduler(const CupsLibrary& cups, int timeout_ms) {
  return cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                      timeout_ms, nullptr);
}

Fault Unreachable(const CupsLibrary& cups) {
  return {DosError(DestinationFailure::kNotReady),
          std::string("the CUPS scheduler (") + cups.server() + ") cannot be reached"};
}

Fault LastError(const CupsLibrary& cups) {
  return {DosCupsError(cups.last_error()), cups.last_error_string()};
}

class CupsDestination : public Destination {
 public:
  CupsDestination(const CupsLibrary& cups, std::string queue, std::string title, PortWait& wait)
      : cups_(cups), queue_(std::move(queue)), title_(std::move(title)), wait_(wait) {}
  ~CupsDestination() override {
    if (http_ != nullptr) cups_.close(http_);
  }
  CupsDestination(const CupsDestination&) = delete;
  CupsDestination& operator=(const CupsDestination&) = delete;

  // libcups waits by itself, beyond the port wait's reach: a Ctrl-C that
  // came meanwhile is answered before anything more is sent.
  Fault Send(const uint8_t* data, size_t size) override {
    if (wait_.Broken()) return Fault::Stopped();
    if (job_ == 0) {
      Fault f = Start();
      if (f.Failed()) return f;
    }
    if (cups_.write_request_data(http_, reinterpret_cast<const char*>(data), size) !=
        HTTP_STATUS_CONTINUE) {
      return {DosError(DestinationFailure::kWriteFault), cups_.last_error_string()};
    }
    return {};
  }

  Fault Finish() override {
    if (job_ == 0) return {};
    const ipp_status_t status = cups_.finish_document(http_, queue_.c_str());
    Fault result;
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      result = {DosError(DestinationFailure::kWriteFault),
                std::string("the job could not be finished: ") + cups_.last_error_string()};
    }
    cups_.close(http_);
    http_ = nullptr;
    job_ = 0;
    return result;
  }

  void Cancel() override {
    if (http_ != nullptr) cups_.close(http_);  // the document is left unfinished
    http_ = nullptr;
    if (job_ > 0) cups_.cancel_job(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, 0);
    job_ = 0;
  }

 private:
  Fault Start() {
    http_ = ConnectToScheduler(cups_, kConnectTimeoutMs);
    if (http_ == nullptr) return Unreachable(cups_);
    job_ = cups_.create_job(http_, queue_.c_str(), title_.c_str(), 0, nullptr);
    if (job_ == 0) return LastError(cups_);
    if (cups_.start_document(http_, queue_.c_str(), job_, title_.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
      Fault f = LastError(cups_);
      Cancel();
      return f;
    }
    return {};
  }

  const CupsLibrary& cups_;
  std::string queue_;
  std::string title_;
  PortWait& wait_;
  http_t* http_ = nullptr;
  int job_ = 0;
};

}  // namespace

DestinationOpening OpenCupsDestination(const std::string& queue, const std::string& title,
                                       PortWait& wait) {
  DestinationOpening result;
  std::string why;
  const CupsLibrary* cups = LoadCups(why);
  if (cups == nullptr) {
    result.fault = {DosError(DestinationFailure::kNotFound), why};
    return result;
  }
  cups->set_password_cb(NoPassword, nullptr);
  http_t* http = ConnectToScheduler(*cups, kCheckTimeoutMs);
  if (http == nullptr) {
    result.fault = Unreachable(*cups);
    return result;
  }
  cups_dest_t* dest = cups->get_named_dest(http, queue.empty() ? nullptr : queue.c_str(), nullptr);
  if (dest == nullptr) {
    result.fault = LastError(*cups);
    // Whatever the status, there is no such destination to print to.
    if (cups->last_error() <= IPP_STATUS_OK_EVENTS_COMPLETE) {
      result.fault.dos_error = DosError(DestinationFailure::kNotFound);
    }
  } else {
    const char* accepting = cups->get_option(kAccepting, dest->num_options, dest->options);
    if (accepting != nullptr && std::string(accepting) == "false") {
      result.fault = {DosError(DestinationFailure::kNotReady),
                      std::string("the queue ") + dest->name + " is not accepting jobs"};
    } else {
      result.destination = std::make_unique<CupsDestination>(*cups, dest->name, title, wait);
    }
    cups->free_dests(1, dest);
  }
  cups->close(http);
  return result;
}

}  // namespace vpc
