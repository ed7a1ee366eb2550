/*
 * Relays loopback TCP connections to a Unix socket and holds every chunk back for a fixed delay,
 * in both directions. One thread accepts, and each connection gets a thread of its own that queues
 * chunks with their due times and sleeps in poll until the next one. The client's bytes are also
 * searched for a pattern that can trigger an action and cut off what the client sends. The pattern
 * state and the list of connections are shared under the mutex, and a stop pipe wakes all the
 * threads when the proxy is destroyed.
 */
#include "tests/support/delaying_proxy.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <utility>

#include "tests/support/clock.h"

namespace tests {
namespace {

// One direction of a connection: what was read, each chunk held until its
// time, then the end of the stream passed on as a shutdown.
struct Way {
  // Not owned: both directions of a connection use the same two descriptors, and Pass closes them.
  int from, to;
  std::deque<std::pair<double, std::string>> held;
  bool ended = false;  // `from` has ended its side
  double end_due = 0;
  bool shut = false;  // the end has been passed on

  // The next moment something is due, -1 when nothing is.
  double NextDue() const {
    // The end of the stream counts only once the queue is empty, so it cannot overtake data.
    if (!held.empty()) return held.front().first;
    if (ended && !shut) return end_due;
    return -1;
  }
};

bool SendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a peer that has gone into an error return; otherwise SIGPIPE would end
    // the test process.
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

int ConnectTo(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // Leaves room for the terminating zero copied below.
  if (path.size() >= sizeof a.sun_path) return -1;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

DelayingProxy::DelayingProxy(std::string socket_file, int delay_ms)
    : socket_file_(std::move(socket_file)), delay_ms_(delay_ms) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) return;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The port is left 0, so the system picks a free one and getsockname reads it back. On a failure
  // here no thread starts, and Server() returns an empty string.
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      listen(listen_fd_, 16) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
      pipe2(stop_pipe_, O_CLOEXEC) != 0) {
    return;
  }
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

DelayingProxy::~DelayingProxy() {
  if (thread_.joinable()) {
    // Nobody reads this byte, so the pipe stays readable and the one write stops the accepting
    // thread and every connection.
    char c = 0;
    (void)!write(stop_pipe_[1], &c, 1);
    thread_.join();
  }
  // Only after Serve has ended, since it is what adds to this list.
  for (std::thread& t : connections_) t.join();
  for (int fd : {listen_fd_, stop_pipe_[0], stop_pipe_[1]}) {
    if (fd >= 0) close(fd);
  }
}

std::string DelayingProxy::Server() const {
  return thread_.joinable() ? "127.0.0.1:" + std::to_string(port_) : "";
}

void DelayingProxy::When(std::string pattern, std::function<void()> act, Hold hold) {
  std::lock_guard<std::mutex> lock(mutex_);
  pattern_ = std::move(pattern);
  act_ = std::move(act);
  hold_ = hold;
}

void DelayingProxy::Serve() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents != 0) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, client] { Pass(client); });
  }
}

// Says whether the client's chunk is to be withheld. With the pattern "abc", a chunk "xxab" leaves
// "xab" in `seen`, and a following "c" completes the match; the first chunk has already gone on by
// then. acted_ is shared, so the action runs once for all connections, and kEverything then holds
// the others too. The action runs with the mutex held, so it must not call When.
bool DelayingProxy::Look(std::string& seen, const char* data, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (acted_) return hold_ == Hold::kEverything;
  if (pattern_.empty()) return false;
  seen.append(data, size);
  if (seen.find(pattern_) == std::string::npos) {
    // Only the tail can begin a match with what comes next.
    if (seen.size() > pattern_.size()) seen.erase(0, seen.size() - pattern_.size());
    return false;
  }
  acted_ = true;
  act_();
  return hold_ != Hold::kNothing;
}

void DelayingProxy::Pass(int client) {
  const int server = ConnectTo(socket_file_);
  if (server < 0) {
    close(client);
    return;
  }
  Way ways[2] = {{client, server, {}}, {server, client, {}}};
  std::string seen;   // the client's last bytes, for the pattern
  bool held = false;  // the client's bytes go no further
  for (;;) {
    const double now = NowMs();
    bool failed = false;
    for (Way& w : ways) {
      while (!w.held.empty() && w.held.front().first <= now) {
        failed = failed || !SendAll(w.to, w.held.front().second);
        w.held.pop_front();
      }
      if (w.ended && !w.shut && w.held.empty() && w.end_due <= now) {
        shutdown(w.to, SHUT_WR);
        w.shut = true;
      }
    }
    if (failed || (ways[0].shut && ways[1].shut)) break;

    double next = -1;
    for (const Way& w : ways) {
      const double due = w.NextDue();
      if (due >= 0 && (next < 0 || due < next)) next = due;
    }
    pollfd fds[3];
    nfds_t count = 0;
    fds[count++] = {stop_pipe_[0], POLLIN, 0};
    int index[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
      // An ended stream stays readable, and polling it again would make the loop spin.
      if (ways[i].ended) continue;
      index[i] = static_cast<int>(count);
      fds[count++] = {ways[i].from, POLLIN, 0};
    }
    // Adding 1 makes up for the cut to whole milliseconds: with 2.4 ms left it waits 3, instead of
    // waking early.
    const int timeout = next < 0 ? -1 : static_cast<int>(std::max(0.0, next - now) + 1);
    if (poll(fds, count, timeout) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) break;
    for (int i = 0; i < 2; ++i) {
      if (index[i] < 0 || fds[index[i]].revents == 0) continue;
      Way& w = ways[i];
      char buf[65536];
      const ssize_t n = read(w.from, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      // Each chunk keeps its order: none is due before the one ahead of it.
      double due = NowMs() + delay_ms_;
      if (!w.held.empty()) due = std::max(due, w.held.back().first);
      if (n <= 0) {
        w.ended = true;
        w.end_due = due;
        continue;
      }
      if (i == 0) {
        // Look comes first so that it runs even when `held` is already set; once set, `held` stays
        // set.
        held = Look(seen, buf, static_cast<size_t>(n)) || held;
        // Withheld bytes are dropped, not queued, though the client's end of stream is still
        // passed on.
        if (held) continue;
      }
      w.held.emplace_back(due, std::string(buf, static_cast<size_t>(n)));
    }
  }
  close(client);
  close(server);
}

}  // namespace tests
