// What waiting for a key costs, beside a peer program doing the same: CPU
// used while idle for a few seconds, and the time from a key sent to the
// terminal to the first byte of the screen's answer. Ours is examples/
// key_echo (GetKey on the virtual PC, mouse reporting on); the peer is
// `dialog --inputbox` (skipped when dialog is not installed). Both run in a
// pseudo-terminal as TERM=xterm-256color and get the same keys: a letter,
// then Backspace, again and again.
//
//   idle_bench [--seconds N] [--keys N]
//
// Ends with 1 when ours uses 1% of a core or more while idle, or its median
// key-to-screen time is 5 ms or more.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kIdleTargetPercent = 1.0;
constexpr double kMedianTargetMs = 5.0;

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

class Program {
 public:
  bool Start(const std::vector<std::string>& argv) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return clock_getcpuclockid(pid_, &cpu_clock_) == 0;
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Reads what is there, waiting up to timeout_ms for the first byte.
  bool Read(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[16384];
    bool got = false;
    for (;;) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got = true;
    }
    return got;
  }
  // Waits until output has been quiet for quiet_ms.
  void Settle(int quiet_ms, int timeout_ms) {
    double end = NowMs() + timeout_ms;
    while (NowMs() < end && Read(quiet_ms)) {
    }
  }
  void Send(const char* bytes) {
    ssize_t n = write(master_, bytes, std::strlen(bytes));
    (void)n;
  }
  double CpuMs() const {
    timespec t{};
    clock_gettime(cpu_clock_, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  }
  void End(const char* keys) {
    Send(keys);
    for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) Read(20);
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  clockid_t cpu_clock_{};
};

struct Result {
  bool ran = false;
  double idle_percent = 0;
  double median_ms = 0, p90_ms = 0, max_ms = 0;
};

Result Measure(const std::vector<std::string>& argv, const char* end_keys, int seconds, int keys) {
  Result r;
  Program p;
  if (!p.Start(argv)) return r;
  p.Settle(300, 5000);

  double cpu0 = p.CpuMs(), t0 = NowMs();
  while (NowMs() - t0 < seconds * 1000.0) p.Read(100);
  r.idle_percent = 100.0 * (p.CpuMs() - cpu0) / (NowMs() - t0);

  std::vector<double> times;
  for (int i = 0; i < keys; ++i) {
    double sent = NowMs();
    p.Send(i % 2 == 0 ? "a" : "\x7f");
    if (!p.Read(1000)) return r;  // no answer: not a valid run
    times.push_back(NowMs() - sent);
    p.Settle(10, 200);  // the rest of the frame, and a pause as between presses
  }
  std::sort(times.begin(), times.end());
  r.median_ms = times[times.size() / 2];
  r.p90_ms = times[times.size() * 9 / 10];
  r.max_ms = times.back();
  r.ran = true;
  p.End(end_keys);
  return r;
}

bool OnPath(const char* name) {
  std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

void Print(const char* name, const Result& r) {
  if (!r.ran) {
    std::printf("%-22s did not run\n", name);
    return;
  }
  std::printf("%-22s %8.3f %%      %6.2f %6.2f %6.2f\n", name, r.idle_percent, r.median_ms,
              r.p90_ms, r.max_ms);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 5, keys = 200;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--keys") == 0) keys = std::max(2, std::atoi(argv[i + 1]));
  }
  std::printf("idle for %d s, then %d keys; key-to-screen in ms\n", seconds, keys);
  std::printf("%-22s %12s   %6s %6s %6s\n", "program", "idle CPU", "median", "p90", "max");
  Result ours = Measure({KEY_ECHO}, "\x03", seconds, keys);
  Print("key_echo (virtual PC)", ours);
  if (OnPath("dialog")) {
    Result peer = Measure({"dialog", "--inputbox", "Type:", "8", "40"}, "\x1b\x1b", seconds, keys);
    Print("dialog --inputbox", peer);
  } else {
    std::printf("%-22s not installed\n", "dialog");
  }
  bool ok = ours.ran && ours.idle_percent < kIdleTargetPercent && ours.median_ms < kMedianTargetMs;
  std::printf("targets: idle under %.0f%% of a core, median under %.0f ms: %s\n",
              kIdleTargetPercent, kMedianTargetMs, ok ? "met" : "MISSED");
  return ok ? 0 : 1;
}
