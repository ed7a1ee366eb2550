/*
 * Gives tests loopback endpoints that behave in chosen ways, and a cupsd with its own
 * configuration. The TCP endpoints start from BindLoopback, where the kernel picks the port, and
 * differ in what follows: serving, not listening, filling the backlog or leaving connections
 * unaccepted. RawListener runs Serve in a thread that a pipe stops; a mutex covers its
 * per-connection results, atomics its running totals. PrivateCupsd writes its configuration,
 * spawns the scheduler, polls until it answers, and runs CUPS tools through a shell whose
 * environment points at its socket file, so Start must succeed before queues or jobs are asked
 * for.
 */
#include "tests/support/print_servers.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/process.h"

extern char** environ;

namespace tests {
namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
// Start gives up after 10 s; Stop leaves cupsd 15 s to end before WaitForExit kills it.
constexpr int kStartMs = 10000;
constexpr int kStopMs = 15000;

// Asks the kernel which port it chose for a socket bound to port 0. The answer is in host byte
// order; 0 means failure, which callers pass on as "not set up".
int BoundPort(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

// Port 0 lets the kernel pick a free port, so tests running side by side do not collide. The
// socket is bound but not listening: a connect is refused until the caller calls listen(). The
// caller owns the descriptor; -1 on failure.
int BindLoopback() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Wraps s as one shell word. A single quote inside closes the quoting, adds an escaped quote and
// opens it again: a'b becomes 'a'\''b'.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

RawListener::RawListener(Mode mode) : mode_(mode) {
  listen_fd_ = BindLoopback();
  if (listen_fd_ < 0 || listen(listen_fd_, 8) != 0) return;
  port_ = BoundPort(listen_fd_);
  if (pipe2(stop_pipe_, O_CLOEXEC) != 0) return;
  // Started last, so that Serve finds the listening socket and the stop pipe already in place.
  thread_ = std::thread([this] { Serve(); });
}

RawListener::~RawListener() {
  if (thread_.joinable()) {
    // Serve polls the pipe but does not read it, so this one byte stays there and ends both the
    // inner wait and the outer loop. The descriptors are closed only after the join, while no
    // thread uses them.
    char c = 0;
    (void)!write(stop_pipe_[1], &c, 1);
    thread_.join();
  }
  for (int fd : {listen_fd_, stop_pipe_[0], stop_pipe_[1]}) {
    if (fd >= 0) close(fd);
  }
}

// Takes one connection at a time: later clients wait in the backlog until the current one is
// closed and recorded. The totals accepted_ and bytes_ move at once, but ended_ and reset_ grow
// only after the close.
void RawListener::Serve() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents != 0) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++accepted_;
    std::string got;
    bool peer_reset = false;
    for (;;) {
      pollfd p[2] = {{fd, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
      if (poll(p, 2, -1) < 0 && errno != EINTR) break;
      if (p[1].revents != 0) break;
      char buf[4096];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      // A peer that closes cleanly gives a read of 0; one that resets gives ECONNRESET. Other
      // ends, the stop included, count as not reset.
      peer_reset = n < 0 && errno == ECONNRESET;
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      bytes_ += static_cast<size_t>(n);
      if (mode_ == Mode::kResetFirst) {
        // Lingering on with a time of 0 makes close() send a reset instead of the normal end of
        // stream.
        const linger reset = {1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        break;
      }
    }
    // The connection stays open until the destructor's byte arrives, and is recorded only then. In
    // this mode a test must wait with WaitForBytes, since WaitForEnded would run to its timeout.
    if (mode_ == Mode::kNeverClose) {
      pollfd p{stop_pipe_[0], POLLIN, 0};
      while (poll(&p, 1, -1) < 0 && errno == EINTR) {
      }
    }
    close(fd);
    // Both vectors grow under one lock, so that index i means the same connection in Received()
    // and Reset().
    std::lock_guard<std::mutex> lock(mutex_);
    ended_.push_back(got);
    reset_.push_back(peer_reset);
  }
}

bool RawListener::WaitForEnded(size_t n, int timeout_ms) const {
  const double end = NowMs() + timeout_ms;
  for (;;) {
    {
      // The lock is let go before the sleep; held across it, it would keep Serve from recording
      // the very end waited for.
      std::lock_guard<std::mutex> lock(mutex_);
      if (ended_.size() >= n) return true;
    }
    if (NowMs() >= end) return false;
    usleep(5000);
  }
}

bool RawListener::WaitForBytes(size_t n, int timeout_ms) const {
  for (const double end = NowMs() + timeout_ms; bytes_ < n;) {
    if (NowMs() >= end) return false;
    usleep(5000);
  }
  return true;
}

std::vector<std::string> RawListener::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_;
}

std::vector<bool> RawListener::Reset() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reset_;
}

RefusingPort::RefusingPort() : fd_(BindLoopback()) {
  if (fd_ >= 0) port_ = BoundPort(fd_);
}

RefusingPort::~RefusingPort() {
  if (fd_ >= 0) close(fd_);
}

HangingPort::HangingPort() : listener_(BindLoopback()) {
  // With a backlog of 0 Linux still queues one connection. filler_ takes that place and is not
  // accepted, so the next connect gets no answer. The port is published only once the filler is
  // in, as a client arriving earlier would get the place itself.
  if (listener_ < 0 || listen(listener_, 0) != 0) return;
  const int port = BoundPort(listener_);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (filler_ >= 0 && connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    port_ = port;
  }
}

HangingPort::~HangingPort() {
  if (filler_ >= 0) close(filler_);
  if (listener_ >= 0) close(listener_);
}

SilentScheduler::SilentScheduler() {
  tcp_ = BindLoopback();
  if (tcp_ >= 0 && listen(tcp_, 64) == 0) port_ = BoundPort(tcp_);
  if (dir_.empty()) return;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string path = dir_ + "/cups.sock";
  // The terminating NUL must fit too, hence >=: with the 108 bytes Linux has here, a path may have
  // at most 107 characters.
  if (path.size() >= sizeof a.sun_path) return;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  unix_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (unix_ >= 0 && bind(unix_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      listen(unix_, 64) == 0) {
    // Set only once the socket listens, so a non-empty SocketServer() can be connected to.
    socket_ = path;
  }
}

SilentScheduler::~SilentScheduler() {
  if (tcp_ >= 0) close(tcp_);
  if (unix_ >= 0) close(unix_);
}

std::string SilentScheduler::TcpServer() const {
  return port_ != 0 ? "127.0.0.1:" + std::to_string(port_) : "";
}

// lpstat is needed by Start's readiness check and by Jobs, the socket backend by the queues
// AddRawQueue makes.
bool CupsInstalled() {
  return access(kCupsd, X_OK) == 0 && access(kLpadmin, X_OK) == 0 &&
         access("/usr/bin/lpstat", X_OK) == 0 && access("/usr/lib/cups/backend/socket", X_OK) == 0;
}

PrivateCupsd::PrivateCupsd() {
  if (dir_.empty()) return;
  // Open to the scheduler's own user (lp, when it runs as root), which
  // runs the backends.
  chmod(dir_.c_str(), 0755);
  socket_ = dir_ + "/cups.sock";
}

PrivateCupsd::~PrivateCupsd() { Stop(); }

bool PrivateCupsd::Start(std::string& why) {
  if (dir_.empty()) {
    why = "no temporary folder";
    return false;
  }
  // Results are ignored: on a second Start the folders are already there, and that does no harm.
  for (const char* sub : {"spool", "cache", "state", "log", "tmp"}) {
    mkdir((dir_ + "/" + sub).c_str(), 0755);
  }
  {
    // The inner block closes both streams, and so writes them out, before cupsd is spawned to read
    // them.
    std::ofstream files(dir_ + "/cups-files.conf");
    files << "ServerRoot " << dir_ << "\n"
          << "RequestRoot " << dir_ << "/spool\n"
          << "CacheDir " << dir_ << "/cache\n"
          << "StateDir " << dir_ << "/state\n"
          << "TempDir " << dir_ << "/tmp\n"
          << "ErrorLog " << dir_ << "/log/error_log\n"
          << "AccessLog " << dir_ << "/log/access_log\n"
          << "PageLog " << dir_ << "/log/page_log\n"
          << "Printcap " << dir_ << "/printcap\n";
    // As root, the backends run as User; as anyone else, as that user.
    if (geteuid() == 0) files << "User lp\nGroup lp\n";
    std::ofstream conf(dir_ + "/cupsd.conf");
    conf << "Listen " << socket_ << "\n"
         << "LogLevel warn\n"
         << "Browsing Off\n"
         << "WebInterface No\n"
         << "DefaultAuthType None\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  }
  const std::string conf = dir_ + "/cupsd.conf";
  const std::string files = dir_ + "/cups-files.conf";
  // With -f cupsd stays in the foreground, so pid_ is the scheduler itself and Pause, Stop and the
  // early-end check act on the right process.
  const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const std::string out = dir_ + "/log/stdout";
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in order: standard output must already be the log file when standard error is
  // made a copy of it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // posix_spawn returns the error number itself, so err goes to strerror and errno is not
  // consulted.
  const int err = posix_spawn(&pid_, kCupsd, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    pid_ = -1;
    why = std::string("cupsd: ") + std::strerror(err);
    return false;
  }
  const double end = NowMs() + kStartMs;
  while (NowMs() < end) {
    Ending ended;
    // A cupsd that rejects its configuration ends at once; noticing it here saves the full wait
    // and gives its error log as the reason. pid_ is cleared because the reaped number may be
    // given to another process, which Stop must not signal.
    if (Reaped(pid_, ended)) {
      pid_ = -1;
      std::ifstream log(dir_ + "/log/error_log");
      std::stringstream text;
      text << log.rdbuf();
      why = "cupsd ended at start: " + text.str();
      return false;
    }
    // The cheap file check comes first, so no shell is started before the socket exists; lpstat
    // then shows whether anything answers on it.
    if (access(socket_.c_str(), F_OK) == 0 && Tool("lpstat -r >/dev/null 2>&1") == 0) return true;
    usleep(10000);
  }
  // pid_ is kept here: cupsd still runs, and Stop or the destructor ends it.
  why = "cupsd did not answer";
  return false;
}

void PrivateCupsd::Pause() const {
  if (pid_ >= 0) kill(pid_, SIGSTOP);
}

void PrivateCupsd::Resume() const {
  if (pid_ >= 0) kill(pid_, SIGCONT);
}

void PrivateCupsd::Stop() {
  if (pid_ < 0) return;
  kill(pid_, SIGTERM);
  Resume();  // a paused one takes the signal only once it goes on
  tests::WaitForExit(pid_, kStopMs);
  // Makes a second Stop, such as the destructor's, do nothing.
  pid_ = -1;
}

std::map<std::string, std::string> PrivateCupsd::ClientEnvironment() const {
  return {{"CUPS_SERVER", socket_}, {"CUPS_SERVERROOT", dir_}, {"HOME", dir_}};
}

// PRINTER and LPDEST would bring in the user's own default queue, so they are taken out. The
// trailing space lets a command follow directly.
std::string PrivateCupsd::Environment() const {
  std::string env = "env -u PRINTER -u LPDEST";
  for (const auto& [name, value] : ClientEnvironment()) env += " " + name + "=" + Quoted(value);
  return env + " ";
}

// The variables reach only the first command in args; one after a pipe or semicolon would run
// without them. Returns -1 when the shell did not exit normally.
int PrivateCupsd::Tool(const std::string& args) const {
  const std::string cmd = Environment() + args;
  const int status = system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exit status is dropped, so an empty answer can mean a failed tool as well as one with
// nothing to print.
std::string PrivateCupsd::ToolOutput(const std::string& args) const {
  const std::string cmd = Environment() + args;
  std::string out;
  FILE* f = popen(cmd.c_str(), "r");
  if (f == nullptr) return out;
  char buf[1024];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  pclose(f);
  return out;
}

// After -p, the -E option enables the queue and makes it accept jobs; before it, the same letter
// would ask for encryption.
bool PrivateCupsd::AddRawQueue(const std::string& name, int port) const {
  return Tool("lpadmin -p " + Quoted(name) + " -E -v socket://127.0.0.1:" + std::to_string(port) +
              " -m raw 2>/dev/null") == 0;
}

std::vector<std::string> PrivateCupsd::Jobs() const {
  std::vector<std::string> lines;
  std::istringstream out(ToolOutput("lpstat -W all -o 2>/dev/null"));
  for (std::string line; std::getline(out, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace tests
