// A scheduler some way off: a TCP listener on 127.0.0.1 that passes each
// connection on to a socket file (a private cupsd's), every chunk in each
// direction held back for a while first, as over a LAN or to a slow host.
// The flow never falls silent for longer than the delay, so a client that
// looks for a break only when the other side has been quiet never looks.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tests {

class DelayingProxy {
 public:
  DelayingProxy(std::string socket_file, int delay_ms);
  ~DelayingProxy();
  DelayingProxy(const DelayingProxy&) = delete;
  DelayingProxy& operator=(const DelayingProxy&) = delete;

  // For CUPS_SERVER: "127.0.0.1:PORT"; empty when it could not be set up.
  std::string Server() const;
  // What becomes of a client's bytes from the pattern on.
  enum class Hold {
    kNothing,         // they go on
    kThatConnection,  // those of that connection never do
    kEverything,      // no client's ever do
  };
  // `act` runs once, in the proxy's thread, as soon as the bytes a client
  // has sent contain `pattern`: before those bytes go on, so that whatever
  // `act` does comes before the scheduler sees them. Set before a client
  // connects.
  void When(std::string pattern, std::function<void()> act, Hold hold = Hold::kNothing);
  bool Acted() const { return acted_; }

 private:
  void Serve();
  void Pass(int client);
  // Whether `act_` is due, given what a client has sent so far; true when
  // this connection's bytes are to be held from here on.
  bool Look(std::string& seen, const char* data, size_t size);

  std::string socket_file_;
  int delay_ms_;
  int listen_fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  int port_ = 0;
  std::string pattern_;
  std::function<void()> act_;
  Hold hold_ = Hold::kNothing;
  std::atomic<bool> acted_{false};
  std::mutex mutex_;  // guards connections_ and the act's once
  std::vector<std::thread> connections_;
  std::thread thread_;
};

}  // namespace tests
