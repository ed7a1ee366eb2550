// LPT1 as cups:QUEUE or cups: (CUPS's default destination, found as libcups
// finds it: lpoptions, PRINTER, LPDEST, the scheduler's default). One raw job
// per run, titled with the program's name. The first send makes sure of the
// scheduler and the queue; the sends are kept, and the job is made only when
// the program ends, with its whole document in one request (Print-Job): the
// scheduler makes a job of a request only once it has all of it, so a run
// that dies before its end, by SIGKILL too, leaves nothing in the queue.
//
// The job is made held and released only once it is there: a Ctrl-C until
// the release cancels it before it can print, even when the scheduler hangs
// and takes the cancel late or never.
//
// Opening asks the scheduler whether the queue is there and takes jobs, and
// makes nothing; it waits a moment at most, so that the list never waits
// for a scheduler that does not answer. A question unanswered then is asked
// again at the first send. Every later call waits at most the LPT1 timeout
// (for ever when that is 0), a cancel a moment; Ctrl-C ends any of them.
#include <errno.h>  // program_invocation_short_name
#include <sys/socket.h>

#include <utility>

#include "platform/machine/notice_text.h"
#include "platform/posix/lpt1/cups_cancel_request.h"
#include "platform/posix/lpt1/cups_connection.h"
#include "platform/posix/lpt1/cups_library.h"
#include "platform/posix/lpt1/destination_forms.h"
#include "platform/posix/lpt1/dos_errors.h"
#include "platform/posix/process/held_job.h"
#include "platform/posix/process/monotonic_clock.h"

namespace vpc {
namespace {

// The look at the start comes before the first frame.
constexpr int kCheckMs = 1000;
// A cancel follows a Ctrl-C or a failure, and the program is ending.
constexpr int kCancelMs = 2000;
constexpr const char* kAccepting = "printer-is-accepting-jobs";

// libcups would otherwise ask for a password on the terminal, over the screen.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

int JobLimitMs(const PortWait& wait) {
  return wait.TimeoutSeconds() > 0 ? wait.TimeoutSeconds() * 1000 : kNoLimit;
}

bool Answered(const CupsConnection& c) { return !c.Stopped() && !c.TimedOut(); }

bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

struct QueueCheck {
  bool answered = false;
  Fault fault;
  std::string name;  // the queue's own name: the default destination's too
  bool accepting = true;
};

// The default destination, found as libcups finds it (lpoptions, PRINTER,
// LPDEST, the scheduler's default): libcups asks on our connection.
QueueCheck CheckDefault(const CupsLibrary& cups, CupsConnection& c, int limit_ms) {
  QueueCheck result;
  cups_dest_t* dest =
      c.Call(limit_ms, [&](http_t* http) { return cups.get_named_dest(http, nullptr, nullptr); });
  result.answered = dest != nullptr || Answered(c);
  if (dest == nullptr) {
    result.fault = c.Failure();
    // Whatever the status, there is no such destination to print to.
    if (result.answered) result.fault.dos_error = DosError(DestinationFailure::kNotFound);
    return result;
  }
  result.name = dest->name;
  const char* accepting = cups.get_option(kAccepting, dest->num_options, dest->options);
  result.accepting = accepting == nullptr || std::string(accepting) != "false";
  cups.free_dests(1, dest);
  return result;
}

// A queue by name, asked of the scheduler itself: libcups's own look-up of
// a named destination asks on a connection of its own, which nothing bounds.
QueueCheck CheckNamed(const CupsLibrary& cups, CupsConnection& c, const std::string& queue,
                      int limit_ms) {
  QueueCheck result;
  char uri[HTTP_MAX_URI];
  cups.assemble_uri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                    "/printers/%s", queue.c_str());
  ipp_t* request = cups.new_request(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.add_string(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ipp_t* response =
      c.Call(limit_ms, [&](http_t* http) { return cups.do_request(http, request, "/"); });
  result.answered = Answered(c);
  if (response == nullptr || !Succeeded(cups.last_error())) {
    result.fault = c.Failure();
    if (result.answered && Succeeded(cups.last_error())) {
      result.fault.dos_error = DosError(DestinationFailure::kNotFound);
    }
  } else {
    ipp_attribute_t* name = cups.find_attribute(response, "printer-name", IPP_TAG_NAME);
    result.name = name != nullptr ? cups.get_string(name, 0, nullptr) : queue;
    ipp_attribute_t* accepting = cups.find_attribute(response, kAccepting, IPP_TAG_BOOLEAN);
    result.accepting = accepting == nullptr || cups.get_boolean(accepting, 0) != 0;
  }
  if (response != nullptr) cups.delete_ipp(response);
  return result;
}

// Whether the queue (the default destination when "") is there and takes jobs.
QueueCheck CheckQueue(const CupsLibrary& cups, CupsConnection& c, const std::string& queue,
                      int limit_ms) {
  QueueCheck result =
      queue.empty() ? CheckDefault(cups, c, limit_ms) : CheckNamed(cups, c, queue, limit_ms);
  if (result.answered && !result.fault.Failed() && !result.accepting) {
    result.fault = {DosError(DestinationFailure::kNotReady),
                    "the queue " + result.name + " is not accepting jobs"};
  }
  return result;
}

class CupsDestination : public Destination {
 public:
  // checked: the queue is known to be there, under the name `queue`.
  // lpt1: LPT1's text, for a notice a death writes.
  CupsDestination(const CupsLibrary& cups, std::unique_ptr<SchedulerAddresses> addresses,
                  std::string queue, bool checked, std::string title, PortWait& wait,
                  std::string lpt1)
      : cups_(cups),
        addresses_(std::move(addresses)),
        lpt1_(std::move(lpt1)),
        queue_(std::move(queue)),
        checked_(checked),
        title_(std::move(title)),
        wait_(wait) {}
  CupsDestination(const CupsDestination&) = delete;
  CupsDestination& operator=(const CupsDestination&) = delete;

  Fault Send(const uint8_t* data, size_t size) override {
    if (wait_.Broken()) return Fault::Stopped();
    if (!started_) {
      Fault f = Start();
      if (f.Failed()) return f;
      started_ = true;
    }
    document_.append(reinterpret_cast<const char*>(data), size);
    return {};
  }

  // libcups asks for a break only once the scheduler has been silent for a
  // while, which a scheduler some way off never is: a Ctrl-C that came
  // during a call is looked for after it, and always before the release,
  // so that a job the user stopped is still held when it is cancelled.
  Fault Finish() override {
    if (!started_) return {};
    if (wait_.Broken()) return Fault::Stopped();
    const int limit = JobLimitMs(wait_);
    if (!connection_->Connected() && !connection_->Connect(limit)) return connection_->Failure();
    job_ = PrintJob(limit);
    if (job_ != 0) KeepForADeath();
    if (wait_.Broken()) return Fault::Stopped();
    if (job_ == 0) return Abandon(JobFault("the job could not be made: "));
    released_ = true;  // from here on, the job may print
    const bool released = Release(limit);
    // A refusal leaves it held; no answer leaves it unknown.
    if (!released && Answered(*connection_)) released_ = false;
    if (wait_.Broken()) return Fault::Stopped();
    if (!released) return Abandon(JobFault("the job could not be released: "));
    ForgetHeldJob();
    connection_.reset();
    job_ = 0;
    return {};
  }

  void Cancel() override {
    connection_.reset();  // the document, if any, is left unfinished
    const std::string scheduler = "the CUPS scheduler (" + SchedulerName(cups_) + ")";
    if (job_ == 0) {
      if (job_unanswered_) {
        cancel_notice_ = scheduler +
                         " did not answer the request for a job: one it makes later is held and "
                         "will not print";
      }
      job_unanswered_ = false;
      return;
    }
    // Not cut short by a Ctrl-C: one has usually just come.
    CupsConnection c(cups_, *addresses_, wait_, false);
    ipp_status_t status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    if (c.Connect(kCancelMs)) {
      status = c.Call(
          kCancelMs, [&](http_t* http) { return cups_.cancel_job(http, queue_.c_str(), job_, 0); });
    }
    const std::string id = queue_ + "-" + std::to_string(job_);
    if (!Answered(c)) {
      cancel_notice_ = released_ ? scheduler + " did not answer the cancel: job " + id +
                                       " may still print; cancel " + id + " stops it"
                                 : "job " + id + " is held and will not print, but " + scheduler +
                                       " did not answer its cancel; cancel " + id + " removes it";
    } else if (!Succeeded(status)) {
      cancel_notice_ = "job " + id + " could not be cancelled: " + c.Failure().reason;
    } else if (released_) {
      // The scheduler may have begun to print it before the cancel came.
      cancel_notice_ = "job " + id + " had been released to print when it was cancelled: part " +
                       "of it may have printed";
    }
    ForgetHeldJob();
    job_ = 0;
  }

  std::string CancelNotice() const override { return cancel_notice_; }

 private:
  // The scheduler reached and the queue known, for the job at the end.
  Fault Start() {
    const int limit = JobLimitMs(wait_);
    connection_ = std::make_unique<CupsConnection>(cups_, *addresses_, wait_);
    if (!connection_->Connect(limit)) return connection_->Failure();
    if (!checked_) {
      QueueCheck check = CheckQueue(cups_, *connection_, queue_, limit);
      if (check.fault.Failed()) return check.fault;
      queue_ = check.name;
      checked_ = true;
    }
    return {};
  }

  // The job, raw and held, made with its whole document: its id, 0 when it
  // could not be made. A request asked of libcups in parts, as its own
  // print call looks the queue up again on a connection nothing bounds.
  int PrintJob(int limit_ms) {
    char uri[HTTP_MAX_URI];
    cups_.assemble_uri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                       "/printers/%s", queue_.c_str());
    const std::string resource = "/printers/" + queue_;
    ipp_t* request = cups_.new_request(IPP_OP_PRINT_JOB);
    cups_.add_string(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups_.add_string(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cups_.user());
    cups_.add_string(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title_.c_str());
    cups_.add_string(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                     CUPS_FORMAT_RAW);
    cups_.add_string(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "job-hold-until", nullptr,
                     "indefinite");
    const http_status_t sent = connection_->Call(limit_ms, [&](http_t* http) {
      return cups_.send_request(http, request, resource.c_str(), CUPS_LENGTH_VARIABLE);
    });
    cups_.delete_ipp(request);
    if (sent != HTTP_STATUS_CONTINUE || !Answered(*connection_)) return 0;
    const http_status_t wrote = connection_->Call(limit_ms, [&](http_t* http) {
      return cups_.write_request_data(http, document_.data(), document_.size());
    });
    if (wrote != HTTP_STATUS_CONTINUE || !Answered(*connection_)) return 0;
    // The document's end goes with the wait for the answer: a job may come
    // of it from here on, held.
    ipp_t* response = connection_->Call(
        limit_ms, [&](http_t* http) { return cups_.get_response(http, resource.c_str()); });
    job_unanswered_ = !Answered(*connection_);
    int job = 0;
    if (response != nullptr && Succeeded(cups_.last_error()) && Answered(*connection_)) {
      ipp_attribute_t* id = cups_.find_attribute(response, "job-id", IPP_TAG_INTEGER);
      if (id != nullptr) job = cups_.get_integer(id, 0);
    }
    if (response != nullptr) cups_.delete_ipp(response);
    if (job != 0) job_unanswered_ = false;
    return job;
  }

  // Until it is released or cancelled, a death (SIGTERM, SIGHUP) cancels
  // the held job, or names it when the scheduler does not answer in time.
  void KeepForADeath() {
    sockaddr_storage peer;
    socklen_t length = sizeof peer;
    const int fd = connection_->Fd();
    if (fd < 0 || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return;
    const std::string id = queue_ + "-" + std::to_string(job_);
    const std::string notice =
        std::string(program_invocation_short_name) + ": LPT1 (" + NoticeText(lpt1_, false) + "): " +
        NoticeText("job " + id + " is held and will not print; cancel " + id + " removes it",
                   false) +
        "\n";
    KeepHeldJob(reinterpret_cast<const sockaddr*>(&peer), length,
                CancelRequest(job_, cups_.user(), peer.ss_family == AF_LOCAL), notice);
  }

  // The held job, complete, let go to print.
  bool Release(int limit_ms) {
    ipp_t* request = cups_.new_request(IPP_OP_RELEASE_JOB);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(job_);
    cups_.add_string(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    cups_.add_string(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cups_.user());
    ipp_t* response = connection_->Call(
        limit_ms, [&](http_t* http) { return cups_.do_request(http, request, "/jobs/"); });
    if (response != nullptr) cups_.delete_ipp(response);
    return response != nullptr && Succeeded(cups_.last_error()) && Answered(*connection_);
  }

  // A call of the job that failed: a stop, a scheduler that does not answer
  // (not ready), or what it said, a write fault of the job.
  Fault JobFault(const std::string& what) const {
    Fault f = connection_->Failure();
    if (f.stopped) return f;
    if (Answered(*connection_)) f.dos_error = DosError(DestinationFailure::kWriteFault);
    f.reason = what + f.reason;
    return f;
  }

  // The job fails at its end: cancelled, what became of the cancel said too.
  // A stop is cancelled by DOS, as every destination is.
  Fault Abandon(Fault f) {
    if (f.stopped) return f;
    Cancel();
    if (!cancel_notice_.empty()) f.reason += "; " + cancel_notice_;
    cancel_notice_.clear();
    return f;
  }

  const CupsLibrary& cups_;
  std::unique_ptr<SchedulerAddresses> addresses_;
  std::string lpt1_;
  std::string queue_;
  bool checked_;
  std::string title_;
  PortWait& wait_;
  std::unique_ptr<CupsConnection> connection_;
  bool started_ = false;  // the first send has reached the scheduler
  std::string document_;  // every send, for the job at the end
  int job_ = 0;
  bool released_ = false;
  bool job_unanswered_ = false;  // asked for a job, and no answer came
  std::string cancel_notice_;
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
  const int64_t start = MonotonicMs();
  auto addresses = std::make_unique<SchedulerAddresses>(*cups);
  CupsConnection c(*cups, *addresses, wait);
  QueueCheck check;
  if (c.Connect(kCheckMs)) {
    const int left = static_cast<int>(std::max<int64_t>(1, kCheckMs - (MonotonicMs() - start)));
    check = CheckQueue(*cups, c, queue, left);
  } else {
    check.answered = Answered(c);
    check.fault = c.Failure();
  }
  if (check.answered && check.fault.Failed()) {
    result.fault = check.fault;
  } else if (check.answered) {
    result.destination = std::make_unique<CupsDestination>(*cups, std::move(addresses), check.name,
                                                           true, title, wait, "cups:" + queue);
  } else {
    // No answer in time, or Ctrl-C, which the program answers where it comes.
    result.destination = std::make_unique<CupsDestination>(*cups, std::move(addresses), queue,
                                                           false, title, wait, "cups:" + queue);
  }
  return result;
}

}  // namespace vpc
