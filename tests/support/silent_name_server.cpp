/*
 * Binds a UDP socket that takes DNS queries but has no reply path, then points this process's
 * resolver at it. The constructor stops at the first step that fails and leaves the reason in
 * why_, which is what Ready() tests. The destructor undoes only the steps that the socket, the
 * namespace descriptor and the mount flag show were reached.
 */
#include "tests/support/silent_name_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace tests {
namespace {

constexpr int kDnsPort = 53;  // resolv.conf names an address only

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

SilentNameServer::SilentNameServer(int wait_s) {
  if (dir_.Path().empty()) {
    why_ = "no temporary folder";
    return;
  }
  // An address of its own, so that tests running at once, or a name server
  // of the machine's on 127.0.0.1, are never in the way.
  udp_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  std::string address;
  for (int i = 0; udp_ >= 0 && i < 64 && address.empty(); ++i) {
    const unsigned pid = static_cast<unsigned>(getpid()) + static_cast<unsigned>(i) * 7919u;
    const std::string candidate =
        "127.53." + std::to_string((pid >> 8) % 256) + "." + std::to_string(pid % 254 + 1);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(kDnsPort);
    inet_pton(AF_INET, candidate.c_str(), &a.sin_addr);
    if (bind(udp_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) address = candidate;
  }
  if (address.empty()) {
    why_ = Errno("no UDP port 53 on 127/8 to listen on");
    return;
  }
  const std::string conf = dir_.Path() + "/resolv.conf";
  std::ofstream(conf) << "nameserver " << address << "\noptions timeout:" << wait_s
                      << " attempts:1\n";
  // Must be opened before unshare: afterwards this path names the new namespace and the way back
  // is lost.
  first_namespace_ = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
  if (first_namespace_ < 0) {
    why_ = Errno("/proc/self/ns/mnt");
    return;
  }
  if (unshare(CLONE_NEWNS) != 0) {
    why_ = Errno("unshare(CLONE_NEWNS) is not allowed here");
    return;
  }
  // Nothing mounted here may reach the namespace we came from.
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why_ = Errno("a private mount namespace");
    return;
  }
  if (mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
    why_ = Errno("bind-mounting /etc/resolv.conf");
    return;
  }
  mounted_ = true;
}

SilentNameServer::~SilentNameServer() {
  // Unmounted before setns, because the mount exists only in the private namespace.
  if (mounted_) umount("/etc/resolv.conf");
  if (first_namespace_ >= 0) {
    setns(first_namespace_, CLONE_NEWNS);
    close(first_namespace_);
  }
  if (udp_ >= 0) close(udp_);
}

// Counts lazily: each call drains the datagrams waiting in the socket without blocking and adds
// them to the running total.
int SilentNameServer::Queries() const {
  char buf[1500];
  while (udp_ >= 0 && recv(udp_, buf, sizeof buf, MSG_DONTWAIT) >= 0) ++queries_;
  return queries_;
}

}  // namespace tests
