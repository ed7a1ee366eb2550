// Real print servers for the tests, on this machine only: a raw TCP listener
// on 127.0.0.1 that records what arrives (a network printer, or the device
// of a CUPS queue), and a private CUPS scheduler whose every file sits in a
// temporary folder and which listens on a socket file there. Neither touches
// the machine's own CUPS (/etc/cups, /run/cups).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tests {

// A TCP listener on 127.0.0.1, an ephemeral port, serving one connection at
// a time in a thread of its own.
class RawListener {
 public:
  enum class Mode {
    kRecord,      // read until the peer ends, then close
    kResetFirst,  // read the first bytes, then reset the connection
    kNeverClose,  // read until the peer ends, then hold the connection open
  };
  explicit RawListener(Mode mode = Mode::kRecord);
  ~RawListener();
  RawListener(const RawListener&) = delete;
  RawListener& operator=(const RawListener&) = delete;

  int Port() const { return port_; }
  // Waits (at most timeout_ms) until `n` connections have ended.
  bool WaitForEnded(size_t n, int timeout_ms) const;
  size_t Accepted() const { return accepted_; }
  // Waits (at most timeout_ms) until `n` bytes have come, over every
  // connection, ended or not.
  bool WaitForBytes(size_t n, int timeout_ms) const;
  // The bytes of each connection that has ended, in order.
  std::vector<std::string> Received() const;
  // Whether each connection that has ended was reset by the peer (rather
  // than closed cleanly, as at the end of a complete job), in order.
  std::vector<bool> Reset() const;

 private:
  void Serve();

  Mode mode_;
  int listen_fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<size_t> accepted_{0};
  std::atomic<size_t> bytes_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> ended_;
  std::vector<bool> reset_;
  std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections: bound, never listening, so
// no one else takes it while it is held.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A listener whose backlog is full, one connection already waiting in it: a
// connect to it hangs, as to a print server that has stopped taking work.
class HangingPort {
 public:
  HangingPort();
  ~HangingPort();
  HangingPort(const HangingPort&) = delete;
  HangingPort& operator=(const HangingPort&) = delete;
  int Port() const { return port_; }  // 0 when it could not be set up

 private:
  int listener_ = -1;
  int filler_ = -1;
  int port_ = 0;
};

// A print scheduler that takes connections and never answers: a TCP
// listener on 127.0.0.1 and a socket file, neither ever accepting, so the
// kernel takes every connect and the bytes sent, and nothing comes back.
class SilentScheduler {
 public:
  SilentScheduler();
  ~SilentScheduler();
  SilentScheduler(const SilentScheduler&) = delete;
  SilentScheduler& operator=(const SilentScheduler&) = delete;
  // For CUPS_SERVER: "127.0.0.1:PORT", and the socket file's path; empty
  // when it could not be set up.
  std::string TcpServer() const;
  const std::string& SocketServer() const { return socket_; }

 private:
  int tcp_ = -1;
  int unix_ = -1;
  int port_ = 0;
  tests::TempDir folder_{"/tmp", "silent-cups"};
  const std::string& dir_ = folder_.Path();
  std::string socket_;
};

// Whether cupsd and the CUPS tools are installed.
bool CupsInstalled();

// A private cupsd: Start, then queues, then Stop (or the destructor).
class PrivateCupsd {
 public:
  PrivateCupsd();
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // Starts cupsd and waits until it answers. False, with `why`, when not.
  bool Start(std::string& why);
  // SIGTERM, and waits for it to end.
  void Stop();
  // SIGSTOP and SIGCONT: a scheduler that hangs, with every connection
  // still taken by the kernel, and one that goes on.
  void Pause() const;
  void Resume() const;

  // Where clients find it: the socket file, for CUPS_SERVER.
  const std::string& Server() const { return socket_; }
  // CUPS_SERVER, and a CUPS_SERVERROOT and HOME of its own, so that neither
  // the machine's client.conf and lpoptions nor a user's are read.
  std::map<std::string, std::string> ClientEnvironment() const;
  const std::string& Folder() const { return dir_; }

  // Runs a CUPS tool (lpadmin, cupsreject, lpstat, ...) against this
  // scheduler: `args` as a shell would take them. Its exit status.
  int Tool(const std::string& args) const;
  // Its standard output.
  std::string ToolOutput(const std::string& args) const;

  // A raw queue (no filters) whose device is socket://127.0.0.1:port.
  bool AddRawQueue(const std::string& name, int port) const;
  // Every job it has had, finished or not, one line each (lpstat -W all -o).
  std::vector<std::string> Jobs() const;

 private:
  std::string Environment() const;  // the clients' variables, as an env(1) prefix

  // A short path: the socket file's name must fit a sockaddr_un.
  tests::TempDir folder_{"/tmp", "cupsd-test"};
  const std::string& dir_ = folder_.Path();
  std::string socket_;
  pid_t pid_ = -1;
};

}  // namespace tests
